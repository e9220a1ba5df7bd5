// SPDX-License-Identifier: MIT
#include "host/launch.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "host/common/command_line.h"
#include "host/common/file_identity.h"
#include "host/common/quoted.h"
#include "host/common/script_file.h"
#include "host/common/stop_signals.h"
#include "host/headless/launch_headless.h"
#include "host/options.h"
#include "host/sdl/launch_window.h"
#include "host/virtual_time/recording.h"

namespace host {
namespace {

// One line on standard error, whatever bytes it holds.
void printLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

Launch launchHost(int argc, char** argv, const std::string& programName) {
  // A file-size limit (ulimit -f) makes a write fail with EFBIG, which the
  // writers report, instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader at the other end of a pipe that goes away (`| head`, a screen
  // reader that closed) makes a write fail with EPIPE, which the writers
  // handle, instead of killing the run.
  std::signal(SIGPIPE, SIG_IGN);
  const CommandLine line = parseCommandLine(argc, argv, programName);
  if (!line.output.empty()) std::fputs(line.output.c_str(), stdout);
  if (!line.error.empty()) printLine(line.error);
  if (!line.run) return Launch{nullptr, line.exitStatus};

  std::string error;
  if (line.options.headless) {
    int refusal = 0;
    std::unique_ptr<HeadlessHost> headless = makeHeadlessHost(line, error, refusal);
    if (!headless) {
      printLine(programName + ": " + error);
      return Launch{nullptr, refusal};
    }
    return Launch{std::move(headless), 0};
  }

  if (const std::optional<std::string> clash = runPathClash(line.options, {})) {
    printLine(programName + ": " + *clash);
    return Launch{nullptr, 2};
  }
  // A recording that cannot be replayed is refused as a bad script is.
  if (const std::string& replay = line.options.replayPath; !replay.empty()) {
    if (const std::optional<LoadedScript> script = loadScriptFile(replay, error); script && !script->recorded) {
      error = notARecording(replay);
    }
    if (!error.empty()) {
      printLine(programName + ": " + error);
      return Launch{nullptr, 2};
    }
  }
  std::unique_ptr<Host> window = makeSdlHost(line.options, error);
  if (!window) {
    printLine(programName + ": " + error);
    return Launch{nullptr, 1};
  }
  return Launch{std::move(window), 0};
}

int guardedMain(const std::string& programName, const std::function<int()>& body) {
  // Before anything else: a SIGTERM in the first milliseconds too ends the
  // run in order.
  catchStopSignals();
  try {
    return body();
  } catch (const std::bad_alloc&) {
    printLine(programName + ": out of memory");
  } catch (const std::exception& error) {
    printLine(programName + ": internal error: " + printable(error.what(), echoedPathLimit));
  } catch (...) {
    printLine(programName + ": internal error");
  }
  return 1;
}

}  // namespace host
