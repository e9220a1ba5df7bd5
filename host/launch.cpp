#include "host/launch.h"

#include <csignal>
#include <cstdio>

#include "host/common/command_line.h"
#include "host/headless/launch_headless.h"
#include "host/options.h"

namespace host {

Launch launchHost(int argc, char** argv, const std::string& programName) {
  // A file-size limit (ulimit -f) makes a write fail with EFBIG, which the
  // writers report, instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  const CommandLine line = parseCommandLine(argc, argv, programName);
  if (!line.output.empty()) std::fputs(line.output.c_str(), stdout);
  if (!line.error.empty()) std::fprintf(stderr, "%s\n", line.error.c_str());
  if (!line.run) return Launch{nullptr, line.exitStatus};

  std::string error;
  if (line.options.headless) {
    std::unique_ptr<HeadlessHost> headless = makeHeadlessHost(line, error);
    if (!headless) {
      std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
      return Launch{nullptr, 2};
    }
    return Launch{std::move(headless), 0};
  }

  std::unique_ptr<Host> window = makeSdlHost(line.options, error);
  if (!window) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
    return Launch{nullptr, 1};
  }
  return Launch{std::move(window), 0};
}

}  // namespace host
