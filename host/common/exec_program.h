// SPDX-License-Identifier: MIT
// Replacing this process with another program of the current directory.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// The path a program name of the current directory is started by ("./NAME";
// a name that already holds a '/' is kept).
std::string programPath(const std::string& name);

// Replaces the running process with `name` from the current directory, with
// `arguments` after its name. With a `check`, the file is opened once, the
// check reads that open file and the process is replaced from it. Returns
// only when that fails or the check refuses: then `error` holds one line
// saying why.
void replaceProcess(const std::string& name, const std::vector<std::string>& arguments, const ProgramCheck& check,
                    std::string& error);

}  // namespace host
