#include "host/headless/launch_headless.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host {
namespace {

bool readScript(const std::string& path, std::string& text, std::string& error) {
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) {
    error = path + ": is a folder, not a script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    error = path + ": could not be read";
    return false;
  }
  text = contents.str();
  return true;
}

}  // namespace

std::unique_ptr<HeadlessHost> makeHeadlessHost(const CommandLine& line, std::string& error) {
  HeadlessSetup setup;
  setup.options = line.options;
  setup.appendLogs = line.appendLogs;
  const HostOptions& options = setup.options;

  if (!options.scriptPath.empty()) {
    std::string text;
    if (!readScript(options.scriptPath, text, error)) return nullptr;
    ParsedScript script = parseScript(text, options.scriptPath);
    if (!script.error.empty()) {
      error = script.error;
      return nullptr;
    }
    setup.events = std::move(script.events);
  }
  if (!line.resumeState.empty()) {
    const std::optional<ResumeState> resume = decodeResumeState(line.resumeState);
    if (!resume || resume->nextEvent > setup.events.size()) {
      error = "--resume: '" + line.resumeState + "' is not the state of a run of this script";
      return nullptr;
    }
    setup.resume = *resume;
  }
  std::error_code status;
  if (!std::filesystem::is_directory(options.snapshotDir, status)) {
    error = "--snapshot-dir: " + options.snapshotDir + " is not a folder";
    return nullptr;
  }

  auto host = std::make_unique<HeadlessHost>(std::move(setup));
  if (!host->openOutputs(error)) return nullptr;
  return host;
}

}  // namespace host
