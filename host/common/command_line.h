// The host options of the command line.
#pragma once

#include <string>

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

// "HH:MM:SS.hh" (the hundredths may be left out) as a time of day.
bool parseTimeOfDay(const std::string& text, ClockReading& time);
std::string formatTimeOfDay(const ClockReading& time);

}  // namespace host
