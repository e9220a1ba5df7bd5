// Reading a whole file of the current directory, with the failure sorted into
// the kinds the program tells apart.
#pragma once

#include <string_view>

#include "host/host.h"

namespace host {

// Names holding a path separator (or empty, "." or "..") are refused as not
// found: the program only ever opens files of the current directory.
FileContents readLocalFile(std::string_view name);

}  // namespace host
