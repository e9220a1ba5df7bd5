// SPDX-License-Identifier: MIT
// The window host's settings between runs: the window's size, place and
// fullscreen state, the sound level and whether the sound is muted, the
// speech (on or off, and its rate) and the game controller's layout, in a
// small text file under the user's configuration folder
// ($XDG_CONFIG_HOME/periwoxs/settings, by default ~/.config/periwoxs/settings).
// The headless host never reads it.
//
// The file is a few "name=value" lines. Reading never fails: a missing,
// unreadable or damaged file, or a line that makes no sense, gives the
// defaults for what it would have said. Writing replaces the file whole or
// not at all (a temporary file renamed over it).
#pragma once

#include <string>
#include <string_view>

#include "host/options.h"

namespace host {

struct Settings {
  WindowPlace window;
  int volumePercent = 100;
  bool mute = false;
  bool speak = false;
  int speechRate = 50;
  bool swapFaceButtons = false;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings file's path from the environment's XDG_CONFIG_HOME and HOME
// (either may be null); empty when neither gives an absolute folder.
std::string settingsPath(const char* xdgConfigHome, const char* home);

Settings parseSettings(std::string_view text);
std::string formatSettings(const Settings& settings);

// Reads the file at `path`; the defaults when it cannot be read.
Settings loadSettings(const std::string& path);
// Writes the file, making its folder if needed. On failure returns false and
// sets `error` to one line; the file as it was stays.
bool saveSettings(const std::string& path, const Settings& settings, std::string& error);

// The options with what the command line left open taken from `settings`.
void applySettings(const Settings& settings, HostOptions& options);

}  // namespace host
