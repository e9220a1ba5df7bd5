// SPDX-License-Identifier: MIT
#include "host/common/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/common/command_line.h"
#include "host/common/output_file.h"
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
  // Written where it stands (a device, a pipe, an open descriptor such as
  // standard output): outputs that share it add their lines to it, and
  // none replaces it.
  bool shared = false;
  bool operator==(const Identity& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && name == other.name;
  }
};

// Whether `target` (links followed) is one of this process's descriptors.
bool ownDescriptorPath(const std::string& target) {
  const std::filesystem::path named(target);
  const std::string number = named.filename().string();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  std::filesystem::path folder = named.parent_path();
  if (folder.empty()) return false;
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string_view resolved(real);
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
  const bool yes = resolved.starts_with(own) && resolved.ends_with("/fd");
  std::free(real);
  return yes;
}

std::optional<Identity> identityOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string target = followLinks(path);
  Identity identity;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.shared = !S_ISREG(status.st_mode) || ownDescriptorPath(target);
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

// Whether `path` lies in /proc, where a link's text need not be a path
// ("pipe:[123]" for a descriptor): there the system follows it itself.
bool inProcessFiles(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const bool inside = std::string_view(real).starts_with("/proc/");
  std::free(real);
  return inside;
}

std::string followLinks(const std::string& path) {
  std::string at = path;
  for (int i = 0; i < mostLinksFollowed; ++i) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    if (inProcessFiles(at)) return at;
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
      // An input that is not there cannot be overwritten, unless it is one
      // the game makes a run read whenever it is there.
      if (id && (id->exists || input.evenAbsent) && *id == *outputIds[i]) return clash(outputs[i], input);
    }
    for (std::size_t j = 0; j < i; ++j) {
      const bool bothShared = outputIds[j] && outputIds[j]->shared && outputIds[i]->shared;
      if (outputIds[j] && *outputIds[j] == *outputIds[i] && outputs[j].what != outputs[i].what && !bothShared) {
        return clash(outputs[j], outputs[i]);
      }
    }
  }
  return std::nullopt;
}

std::vector<NamedPath> gameInputs(bool window) {
  // The SPEED file and the companion are the game's even while missing: an
  // output made under their name would be read by the next run.
  std::vector<NamedPath> inputs = {
      {"the SPEED file", "SPEED", true},
      {"the companion CREDIT.EXE", "CREDIT.EXE", true},
      {"the program itself", "/proc/self/exe"},
  };
  if (window) {
    const std::string settings = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings.empty()) inputs.push_back({"the window's settings file", settings});
  }
  return inputs;
}

void addOptionPaths(const HostOptions& options, std::vector<NamedPath>& inputs, std::vector<NamedPath>& outputs) {
  for (const OptionEntry& entry : optionTable()) {
    if (entry.path == nullptr) continue;
    std::string path = options.*entry.path;
    if (path.empty()) continue;
    if (entry.dashIsStandardOutput && path == "-") path = "/dev/stdout";
    const std::string what = namesOf(entry).back();
    if (entry.file == FileKind::input) inputs.push_back({what, path});
    if (isOutput(entry.file)) outputs.push_back({what, path});
    // The old file of an output written in place waits under a name of its own.
    if (entry.file == FileKind::inPlace && path != "/dev/stdout") {
      outputs.push_back({what + "'s old copy", keptAsideName(path)});
    }
  }
}

std::optional<std::string> runPathClash(const HostOptions& options, const std::vector<std::string>& snapshotNames) {
  std::vector<NamedPath> inputs = gameInputs(!options.headless);
  std::vector<NamedPath> outputs;
  addOptionPaths(options, inputs, outputs);
  for (const std::string& name : snapshotNames) {
    const std::string what = "the script's snapshot " + inQuotes(name);
    const std::string base = options.snapshotDir + "/" + name;
    outputs.push_back({what, base + ".png"});
    outputs.push_back({what, base + ".txt"});
  }
  return findPathClash(inputs, outputs);
}

}  // namespace host
