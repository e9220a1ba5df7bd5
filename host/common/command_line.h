// SPDX-License-Identifier: MIT
// The host options of the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"

namespace host {

struct CommandLine {
  bool run = false;     // false: do not start the program, exit with `exitStatus`
  int exitStatus = 0;   // 0 after --help, 2 for a bad option
  std::string output;   // for standard output (the usage after --help)
  std::string error;    // for standard error: names the bad option
  HostOptions options;  // passOn filled, once `run` is true
  // Hidden options a headless run gives the program started in its place.
  std::string resumeState;
  bool appendLogs = false;
};

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& programName);

// One line of the help: the option's names, its argument (or empty) and what it does.
struct OptionHelp {
  std::string_view names;
  std::string_view argument;
  std::string_view text;
};
// Every option a user can give, in the order the help lists them. The one
// place the options are described: --help prints them.
const std::vector<OptionHelp>& optionHelp();
std::string usageText(const std::string& programName);
std::string versionText(const std::string& programName);

// The window host's options for a program started in this one's place: the
// sound level and the window as they are now.
std::vector<std::string> windowPassOn(int volumePercent, bool mute, const WindowPlace& window);
// The narration options a window passes on to the program started in its
// place: the same file, added to, and the speech.
std::vector<std::string> narrationPassOn(const HostOptions& options);

// "HH:MM:SS.hh" (the hundredths may be left out) as a time of day.
bool parseTimeOfDay(const std::string& text, ClockReading& time);
std::string formatTimeOfDay(const ClockReading& time);

}  // namespace host
