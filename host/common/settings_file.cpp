// SPDX-License-Identifier: MIT
#include "host/common/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace host {
namespace {

// A settings file is a few dozen bytes; anything much larger is not one.
constexpr std::size_t mostBytes = 4096;

// Takes the text only if all of it is one decimal number within low to high: from_chars skips no
// leading spaces, and stop != end refuses "12px". value is written on success alone.
bool readInt(std::string_view text, int low, int high, int& value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc{} || stop != end || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// Gives a view into the caller's text, not a copy. The carriage return is dropped at the end only,
// so lines ending in CR LF read like the others.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Makes `folder` and the folders above it, for the user alone.
bool makeFolders(const std::string& folder, std::string& error) {
  // Starting at 1 passes over the slash of an absolute path, which would give an empty name. For
  // "/a/b" the cuts fall at 2 and 4, making "/a" and then "/a/b".
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    // A folder that is already there counts as made and keeps its mode.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// write may take only part of the bytes, so each round goes on from done. A return of 0 counts as
// failure, or the loop could spin without progress.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

// The first absolute folder wins. An empty value is passed over like a null one, since its first
// character is the terminating NUL.
std::string settingsPath(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is not to be used.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/periwoxs/settings";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/periwoxs/settings";
  return {};
}

// Unknown names and refused values are skipped, which leaves the defaults standing; when a name is
// repeated, its last valid value wins. Size and place are gathered in locals because each pair can
// be judged only after the last line.
Settings parseSettings(std::string_view text) {
  Settings settings;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  // 0 is a valid coordinate, so flags tell whether x and y were read at all.
  bool haveX = false;
  bool haveY = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    int number = 0;
    if (name == "fullscreen" && readInt(value, 0, 1, number)) settings.window.fullscreen = number == 1;
    if (name == "width" && readInt(value, minimumWindowWidth, maximumWindowSide, number)) width = number;
    if (name == "height" && readInt(value, minimumWindowHeight, maximumWindowSide, number)) height = number;
    if (name == "x" && readInt(value, -maximumWindowSide, maximumWindowSide, number)) {
      x = number;
      haveX = true;
    }
    if (name == "y" && readInt(value, -maximumWindowSide, maximumWindowSide, number)) {
      y = number;
      haveY = true;
    }
    if (name == "volume" && readInt(value, 0, 100, number)) settings.volumePercent = number;
    if (name == "mute" && readInt(value, 0, 1, number)) settings.mute = number == 1;
    if (name == "speak" && readInt(value, 0, 1, number)) settings.speak = number == 1;
    if (name == "speech_rate" && readInt(value, -100, 100, number)) settings.speechRate = number;
    if (name == "swap_face_buttons" && readInt(value, 0, 1, number)) settings.swapFaceButtons = number == 1;
  }
  // A size or a place counts only whole, and only by the window's rule.
  if (windowSizeAllowed(width, height)) {
    settings.window.width = width;
    settings.window.height = height;
  }
  if (haveX && haveY && windowPositionAllowed(x, y)) settings.window.position = std::pair{x, y};
  return settings;
}

// Writes the names parseSettings reads and puts the window through the same checks, so a size or
// place that would be refused on reading is left out.
std::string formatSettings(const Settings& settings) {
  std::string text = "# OFF TO PERIWOX's HOUSE: the settings at the end of the last run.\n";
  text += "fullscreen=" + std::to_string(settings.window.fullscreen ? 1 : 0) + "\n";
  if (windowSizeAllowed(settings.window.width, settings.window.height)) {
    text += "width=" + std::to_string(settings.window.width) + "\n";
    text += "height=" + std::to_string(settings.window.height) + "\n";
  }
  if (settings.window.position &&
      windowPositionAllowed(settings.window.position->first, settings.window.position->second)) {
    text += "x=" + std::to_string(settings.window.position->first) + "\n";
    text += "y=" + std::to_string(settings.window.position->second) + "\n";
  }
  text += "volume=" + std::to_string(settings.volumePercent) + "\n";
  text += "mute=" + std::to_string(settings.mute ? 1 : 0) + "\n";
  text += "speak=" + std::to_string(settings.speak ? 1 : 0) + "\n";
  text += "speech_rate=" + std::to_string(settings.speechRate) + "\n";
  text += "swap_face_buttons=" + std::to_string(settings.swapFaceButtons ? 1 : 0) + "\n";
  return text;
}

Settings loadSettings(const std::string& path) {
  if (path.empty()) return {};
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the loop just as the end of the file does, and what came before it is
    // still parsed.
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each piece, so the text never grows past 4096 + 1024 = 5120 bytes. Clearing it
    // makes parseSettings return the defaults.
    if (text.size() > mostBytes) {
      text.clear();  // not a settings file
      break;
    }
  }
  ::close(fd);
  return parseSettings(text);
}

bool saveSettings(const std::string& path, const Settings& settings, std::string& error) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) {
    error = "no folder for the settings file";
    return false;
  }
  // A slash at 0 means the file sits in the root folder, where there is nothing to make.
  if (slash > 0 && !makeFolders(path.substr(0, slash), error)) return false;
  // The temporary file lies beside the real one because rename cannot cross file systems. The
  // process number keeps two running programs from writing to the same temporary file.
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  // The bytes are forced to disk before the rename, so that a crash does not leave the real name
  // on a file with its contents missing.
  const bool written = writeAll(fd, formatSettings(settings)) && ::fsync(fd) == 0;
  // Kept now because close may change errno; the message below uses it when the write or fsync
  // failed, and the errno of close otherwise.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    error = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeError);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// What the command line gave wins: each stored value is copied only where the matching option is
// still marked as not given.
void applySettings(const Settings& settings, HostOptions& options) {
  if (!options.fullscreenGiven) options.fullscreen = settings.window.fullscreen;
  // A width of 0 stands for no size given. Both sides are taken together, so a stored height is
  // never paired with a width from the command line.
  if (options.windowWidth == 0 && settings.window.width > 0) {
    options.windowWidth = settings.window.width;
    options.windowHeight = settings.window.height;
  }
  if (!options.windowPosition) options.windowPosition = settings.window.position;
  if (!options.volumeGiven) options.volumePercent = settings.volumePercent;
  if (!options.muteGiven) options.mute = settings.mute;
  if (!options.speakGiven) options.speak = settings.speak;
  if (!options.speechRateGiven) options.speechRate = settings.speechRate;
  if (!options.faceButtonsGiven) options.swapFaceButtons = settings.swapFaceButtons;
}

}  // namespace host
