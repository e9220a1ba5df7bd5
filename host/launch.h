// SPDX-License-Identifier: MIT
// Choosing and configuring the host from the command line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

struct Launch {
  std::unique_ptr<Host> host;  // null when the program must not run
  int exitStatus = 0;          // the status to exit with when host is null
};

// Parses the host options (--headless, --script FILE, --time, --snapshot-dir,
// --trace, --sound-log, --wav, --volume, --mute, ...). A malformed or unknown
// option, or a bad script line, is reported on standard error naming it (with
// the line number) and gives exit status 2; --help prints the usage and gives
// 0; no display for the SDL2 host gives one line naming the cause and
// --headless, and status 1. `programName` is used in messages.
Launch launchHost(int argc, char** argv, const std::string& programName);

// Runs the body of main so that no exception escapes it: one that reaches
// here (out of memory, an internal error) is reported in one line naming
// the program and gives exit status 1.
int guardedMain(const std::string& programName, const std::function<int()>& body);

}  // namespace host
