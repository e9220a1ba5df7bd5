// Choosing and configuring the host from the command line.
#pragma once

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

}  // namespace host
