// SPDX-License-Identifier: MIT
#include "host/headless/launch_headless.h"

#include <filesystem>
#include <map>

#include "host/common/file_identity.h"
#include "host/common/quoted.h"
#include "host/common/script_file.h"
#include "host/virtual_time/continued_game.h"

namespace host {

// Turns a parsed command line into a headless host with its outputs open, or into null with a
// message. Events gather in one setup: a continued recording comes first and a script's events
// follow it, or the script stands alone. A resume state is then checked against that merged list,
// so this order matters. The folder, snapshot names and path clashes are checked before the host
// opens its outputs.
std::unique_ptr<HeadlessHost> makeHeadlessHost(const CommandLine& line, std::string& error, int& exitStatus) {
  // Each early return up to the opening of the outputs is a refusal with status 2; only a failed
  // opening changes it to 1.
  exitStatus = 2;
  HeadlessSetup setup;
  setup.options = line.options;
  setup.appendLogs = line.appendLogs;
  // A reference into `setup`, so it sees the start time set below; it must not be used once
  // `setup` is moved into the host.
  const HostOptions& options = setup.options;

  if (!options.continuePath.empty()) {
    std::string text;
    if (!readScriptFile(options.continuePath, text, error)) return nullptr;
    // A run handed over to this one replays as much of the file as the first
    // program did; the rest is what that program recorded after it.
    if (options.continuedBytes) {
      if (*options.continuedBytes > text.size()) {
        error = "--continued-bytes: " + printablePath(options.continuePath) + " is shorter than that";
        return nullptr;
      }
      text.resize(*options.continuedBytes);
    }
    ContinuedGame game = readContinuedGame(text, options.continuePath);
    if (game.state != ContinuedGame::State::goesOn) {
      error = game.error;
      return nullptr;
    }
    setup.recorded = game.header;
    setup.options.startTime = game.header.startTime;
    // Counted before the events are moved out. `setup.continued` then holds the game without its
    // event list, but `lastEvent_us` is still there for the script appended below.
    setup.recordedEvents = game.events.size();
    setup.events = std::move(game.events);
    setup.continued = std::move(game);
  }
  if (!options.scriptPath.empty()) {
    std::optional<LoadedScript> script = loadScriptFile(options.scriptPath, error);
    if (!script) return nullptr;
    if (script->recorded && !options.continuePath.empty()) {
      error = "--script: " + printablePath(options.scriptPath) +
              " is a recording: a continued game takes a plain script of what comes after it";
      return nullptr;
    }
    if (!options.continuePath.empty()) {
      appendEventsAfter(setup.events, script->events, setup.continued->lastEvent_us);
    } else if (script->recorded) {
      setup.recorded = script->recorded;
      setup.options.startTime = script->recorded->startTime;
      // A resumed run leaves the note empty, so a warning about the recording is not carried into
      // it.
      if (line.resumeState.empty()) setup.recordingNote = script->note;
      setup.events = std::move(script->events);
    } else {
      setup.events = std::move(script->events);
    }
  }
  if (!line.resumeState.empty()) {
    const std::optional<ResumeState> resume = decodeResumeState(line.resumeState);
    // `nextEvent` may equal the number of events: with 5 events, 5 means that none are left and
    // passes, while 6 is refused.
    if (!resume || resume->nextEvent > setup.events.size()) {
      error = "--resume: " + inQuotes(line.resumeState) + " is not the state of a run of this script";
      return nullptr;
    }
    setup.resume = *resume;
  }
  // With an error code given, a missing or unreadable folder yields false here instead of an
  // exception.
  std::error_code status;
  if (!std::filesystem::is_directory(options.snapshotDir, status)) {
    error = "--snapshot-dir: " + printablePath(options.snapshotDir) + " is not a folder";
    return nullptr;
  }

  // No output may land on an input or on another output: checked before any
  // file is opened for writing, so a refused run touches nothing.
  std::vector<std::string> snapshots;
  std::map<std::string, int> snapshotLines;
  for (const ScriptEvent& event : setup.events) {
    if (event.action != ScriptAction::snapshot) continue;
    // A second snapshot of one name would replace the first one's files.
    if (const auto [taken, fresh] = snapshotLines.try_emplace(event.name, event.line); !fresh) {
      error = printablePath(options.scriptPath) + ":" + std::to_string(event.line) + ": snapshot " +
              inQuotes(event.name) + " is taken already at line " + std::to_string(taken->second) +
              ": each snapshot needs a name of its own";
      return nullptr;
    }
    snapshots.push_back(event.name);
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
