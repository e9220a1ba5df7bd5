// SPDX-License-Identifier: MIT
// Reading a file of the current directory piece by piece, with the failure
// sorted into the kinds the program tells apart.
#pragma once

#include <string_view>

#include "host/host.h"

namespace host {

// Names holding a path separator (or empty, "." or "..") are refused as not
// found: the program only ever opens files of the current directory.
FileStatus readLocalFile(std::string_view name, const FilePieces& take);

// Reads an open file from its start (whatever its offset, which stays).
FileStatus readOpenFile(int fd, const FilePieces& take);

}  // namespace host
