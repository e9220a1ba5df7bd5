// SPDX-License-Identifier: MIT
#include "host/common/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/common/quoted.h"
#include "host/common/settings_file.h"

namespace host {
namespace {

constexpr int mostLinksFollowed = 40;

// The file a path names: its device and inode when it exists; else the
// folder it would be made in and its name there (or, with no such folder,
// the path itself made absolute).
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> identityOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string target = followLinks(path);
  Identity identity;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  const std::filesystem::path named(target);
  std::filesystem::path folder = named.parent_path();
  if (folder.empty()) folder = ".";
  identity.name = named.filename().string();
  if (::stat(folder.c_str(), &status) == 0) {
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  std::error_code ignored;
  identity.name = std::filesystem::absolute(named, ignored).lexically_normal().string();
  return identity;
}

}  // namespace

std::string followLinks(const std::string& path) {
  std::string at = path;
  for (int i = 0; i < mostLinksFollowed; ++i) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length <= 0) return at;
    target.resize(static_cast<std::size_t>(length));
    if (target.front() != '/') {
      const std::filesystem::path folder = std::filesystem::path(at).parent_path();
      if (!folder.empty()) target = (folder / target).string();
    }
    at = target;
  }
  return at;
}

std::optional<std::string> findPathClash(const std::vector<NamedPath>& inputs, const std::vector<NamedPath>& outputs) {
  std::vector<std::optional<Identity>> outputIds;
  outputIds.reserve(outputs.size());
  for (const NamedPath& output : outputs) outputIds.push_back(identityOf(output.path));
  const auto clash = [](const NamedPath& output, const NamedPath& other) {
    return output.what + " and " + other.what + " are one file (" + printablePath(output.path) +
           "): refused, nothing was written";
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!outputIds[i]) continue;
    for (const NamedPath& input : inputs) {
      const std::optional<Identity> id = identityOf(input.path);
      // An input that is not there cannot be overwritten.
      if (id && id->exists && *id == *outputIds[i]) return clash(outputs[i], input);
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (outputIds[j] && *outputIds[j] == *outputIds[i] && outputs[j].what != outputs[i].what) {
        return clash(outputs[j], outputs[i]);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> runPathClash(const HostOptions& options, const std::vector<std::string>& snapshotNames) {
  std::vector<NamedPath> inputs = {
      {"the SPEED file", "SPEED"},
      {"the companion CREDIT.EXE", "CREDIT.EXE"},
      {"the program itself", "/proc/self/exe"},
  };
  if (!options.scriptPath.empty()) inputs.push_back({"--script", options.scriptPath});
  if (!options.replayPath.empty()) inputs.push_back({"--replay", options.replayPath});
  if (!options.headless) {
    const std::string settings = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings.empty()) inputs.push_back({"the window's settings file", settings});
  }
  std::vector<NamedPath> outputs;
  if (!options.tracePath.empty()) outputs.push_back({"--trace", options.tracePath});
  if (!options.soundLogPath.empty()) outputs.push_back({"--sound-log", options.soundLogPath});
  if (!options.wavPath.empty()) outputs.push_back({"--wav", options.wavPath});
  if (!options.recordPath.empty()) outputs.push_back({"--record", options.recordPath});
  // Read, then recorded on into.
  if (!options.continuePath.empty()) outputs.push_back({"--continue", options.continuePath});
  if (!options.digestsPath.empty()) outputs.push_back({"--digests", options.digestsPath});
  for (const std::string& name : snapshotNames) {
    const std::string what = "the script's snapshot " + inQuotes(name);
    const std::string base = options.snapshotDir + "/" + name;
    outputs.push_back({what, base + ".png"});
    outputs.push_back({what, base + ".txt"});
  }
  return findPathClash(inputs, outputs);
}

}  // namespace host
