// SPDX-License-Identifier: MIT
#include "host/headless/launch_headless.h"

#include <filesystem>

#include "host/common/file_identity.h"
#include "host/common/quoted.h"
#include "host/common/script_file.h"

namespace host {

std::unique_ptr<HeadlessHost> makeHeadlessHost(const CommandLine& line, std::string& error, int& exitStatus) {
  exitStatus = 2;
  HeadlessSetup setup;
  setup.options = line.options;
  setup.appendLogs = line.appendLogs;
  const HostOptions& options = setup.options;

  if (!options.scriptPath.empty()) {
    std::optional<LoadedScript> script = loadScriptFile(options.scriptPath, error);
    if (!script) return nullptr;
    if (script->recorded) {
      setup.recorded = script->recorded;
      setup.options.startTime = script->recorded->startTime;
      if (line.resumeState.empty()) setup.recordingNote = script->note;
    }
    setup.events = std::move(script->events);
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
