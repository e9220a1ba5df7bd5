// The host options of the command line, parsed by launchHost.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

struct HostOptions {
  bool headless = false;
  // Headless host.
  std::string scriptPath;          // --script FILE (empty: no input)
  ClockReading startTime{12, 0, 0, 0};  // --time HH:MM:SS.hh
  std::string snapshotDir = ".";   // --snapshot-dir DIR
  std::string tracePath;           // --trace FILE
  std::string soundLogPath;        // --sound-log FILE
  // Both hosts.
  std::string wavPath;             // --wav FILE
  int volumePercent = 100;         // --volume 0..100 (SDL2 host)
  bool mute = false;               // --mute (SDL2 host)
  bool fullscreen = false;         // --fullscreen (SDL2 host)
  // Hidden, given at the hand-off: a program before this one in the run
  // could not write an output file, so the run ends with status 1.
  bool outputFailedBefore = false;  // --output-failed-before
  // The arguments to pass on to a program started in place of this one, so it
  // runs on the same kind of host.
  std::vector<std::string> passOn;
};

// The SDL2 host. Returns null and sets `error` (one line naming the cause)
// when there is no display.
std::unique_ptr<Host> makeSdlHost(const HostOptions& options, std::string& error);

}  // namespace host
