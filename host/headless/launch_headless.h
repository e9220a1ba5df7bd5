// SPDX-License-Identifier: MIT
// Setting up the headless host from the parsed command line.
#pragma once

#include <memory>
#include <string>

#include "host/common/command_line.h"
#include "host/headless/headless_host.h"

namespace host {

// Reads and checks the script, the state a previous run handed over and the
// output files. On failure returns null, sets `error` to the message
// ("FILE:LINE: what is wrong" for a bad script line) and `exitStatus` to 2
// for a bad script or option, 1 for an output file that cannot be opened.
std::unique_ptr<HeadlessHost> makeHeadlessHost(const CommandLine& line, std::string& error, int& exitStatus);

}  // namespace host
