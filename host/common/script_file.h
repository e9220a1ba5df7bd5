// SPDX-License-Identifier: MIT
// Reading a script or a recording from its file.
#pragma once

#include <optional>
#include <string>

#include "host/virtual_time/recording.h"

namespace host {

// Reads the file whole, refusing what is not a regular file (a FIFO, a
// device, a folder) or is longer than a script can be (1 MiB). On failure
// returns false and sets `error` to one line naming the file.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// Reads and parses the script or recording in the file; on failure returns
// nothing and sets `error` to its one line.
std::optional<LoadedScript> loadScriptFile(const std::string& path, std::string& error);

}  // namespace host
