// SPDX-License-Identifier: MIT
#include "host/headless/launch_headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/common/file_identity.h"
#include "host/common/quoted.h"

namespace host {
namespace {

// Scripts are short texts: a few events a line each, rarely more than a few
// kilobytes. Anything past this is not a script.
constexpr std::size_t maxScriptBytes = 1u << 20;

// Reads the script, refusing what is not a regular file (a FIFO, a device, a
// folder): opened without waiting, so a FIFO with no writer cannot hold the
// start up, and read no further than the size a script can have.
bool readScript(const std::string& path, std::string& text, std::string& error) {
  const std::string named = printablePath(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = named + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = named + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = named + (S_ISDIR(status.st_mode) ? ": is a folder, not a script" : ": is not a regular file, not a script");
    ::close(fd);
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = named + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > maxScriptBytes) {
      error = named + ": over " + std::to_string(maxScriptBytes >> 20) + " MiB, too long for a script";
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace

std::unique_ptr<HeadlessHost> makeHeadlessHost(const CommandLine& line, std::string& error, int& exitStatus) {
  exitStatus = 2;
  HeadlessSetup setup;
  setup.options = line.options;
  setup.appendLogs = line.appendLogs;
  const HostOptions& options = setup.options;

  if (!options.scriptPath.empty()) {
    // Recording over the script being replayed would wipe it out.
    std::error_code ignored;
    if (!options.recordPath.empty() && std::filesystem::equivalent(options.scriptPath, options.recordPath, ignored)) {
      error =
          "--record: " + printablePath(options.recordPath) + " is the script being replayed; record to another file";
      return nullptr;
    }
    std::string text;
    if (!readScript(options.scriptPath, text, error)) return nullptr;
    const RecordingText recording = readRecording(text, options.scriptPath);
    if (!recording.error.empty()) {
      error = recording.error;
      return nullptr;
    }
    ParsedScript script = parseScript(recording.events, options.scriptPath);
    if (!script.error.empty()) {
      error = script.error;
      // "FILE:LINE: what": a recording's line was not written so.
      const std::size_t at = script.error.find(": ", printablePath(options.scriptPath).size() + 1);
      if (recording.isRecording && at != std::string::npos) error.insert(at + 2, "damaged recording: ");
      return nullptr;
    }
    if (recording.isRecording) {
      setup.recorded = recording.header;
      setup.options.startTime = recording.header.startTime;
      if (line.resumeState.empty()) setup.recordingNote = recording.cutNote;
      // The run it records stopped right after its last event; so does the
      // replay (left to wait, a button held then could play on for ever).
      if (!recording.ended) {
        ScriptEvent stop;
        stop.time.kind = ScriptTimeKind::afterPrevious;
        stop.action = ScriptAction::close;
        stop.line = script.events.empty() ? 1 : script.events.back().line;
        script.events.push_back(stop);
      }
    }
    setup.events = std::move(script.events);
  }
  if (!line.resumeState.empty()) {
    const std::optional<ResumeState> resume = decodeResumeState(line.resumeState);
    if (!resume || resume->nextEvent > setup.events.size()) {
      error = "--resume: " + inQuotes(line.resumeState) + " is not the state of a run of this script";
      return nullptr;
    }
    setup.resume = *resume;
  }
  std::error_code status;
  if (!std::filesystem::is_directory(options.snapshotDir, status)) {
    error = "--snapshot-dir: " + printablePath(options.snapshotDir) + " is not a folder";
    return nullptr;
  }

  // No output may land on an input or on another output: checked before any
  // file is opened for writing, so a refused run touches nothing.
  std::vector<std::string> snapshots;
  for (const ScriptEvent& event : setup.events) {
    if (event.action == ScriptAction::snapshot) snapshots.push_back(event.name);
  }
  if (const std::optional<std::string> clash = runPathClash(options, snapshots)) {
    error = *clash;
    return nullptr;
  }

  auto host = std::make_unique<HeadlessHost>(std::move(setup));
  if (!host->openOutputs(error)) {
    exitStatus = 1;
    return nullptr;
  }
  return host;
}

}  // namespace host
