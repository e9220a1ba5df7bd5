// SPDX-License-Identifier: MIT
// The host options of the command line, parsed by launchHost.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/pacing_clock.h"

namespace host {

// The window's limits, in desktop pixels.
inline constexpr int minimumWindowWidth = 320;
inline constexpr int minimumWindowHeight = 240;
inline constexpr int maximumWindowSide = 16384;

// The one rule for a window's size, wherever the size comes from (the
// command line, the settings file, the window itself): every size the window
// keeps is one that the command line takes back at the hand-off.
constexpr bool windowSizeAllowed(int width, int height) {
  return width >= minimumWindowWidth && width <= maximumWindowSide && height >= minimumWindowHeight &&
         height <= maximumWindowSide;
}
// And for its place: the top left corner, at most this far from the origin.
constexpr bool windowPositionAllowed(int x, int y) {
  return x >= -maximumWindowSide && x <= maximumWindowSide && y >= -maximumWindowSide && y <= maximumWindowSide;
}

// Where the window stands: what the SDL2 host remembers between runs and
// passes on at the hand-off.
struct WindowPlace {
  bool fullscreen = false;
  int width = 0;  // the size in a window (also while fullscreen); 0: not known
  int height = 0;
  std::optional<std::pair<int, int>> position;  // the window's top left corner; none: centred
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct HostOptions {
  std::string programName = "periwoxs";  // starts every line the host prints
  bool headless = false;
  // Headless host.
  std::string scriptPath;               // --script FILE (empty: no input)
  ClockReading startTime{12, 0, 0, 0};  // --time HH:MM:SS.hh
  bool startTimeGiven = false;
  std::string snapshotDir = ".";  // --snapshot-dir DIR
  std::string tracePath;          // --trace FILE
  std::string soundLogPath;       // --sound-log FILE
  // Both hosts: the run's input and what else it depends on, written as it
  // goes (a script that replays the run).
  std::string recordPath;   // --record FILE
  std::string digestsPath;  // --digests FILE: the page's digest at each step entered
  // The window host: a recording played back at its pace.
  std::string replayPath;  // --replay FILE
  // Both hosts: a recorded game continued, recorded on into the same file.
  std::string continuePath;                   // --continue FILE
  std::optional<std::size_t> continuedBytes;  // --continued-bytes: the part of it replayed (a run handed over)
  // Where a run handed over to this one stood, and whether its logs go on.
  std::string resumeState;  // --resume STATE
  bool appendLogs = false;  // --append-logs
  // Both hosts.
  std::string narrationPath;     // --narration FILE ("-": standard output)
  bool appendNarration = false;  // the narration file continues a run's before this one
  bool speak = false;            // --speak, --no-speak (SDL2 host): the narration through the speech service
  bool speakGiven = false;
  int speechRate = 50;  // --speech-rate -100..100 (SDL2 host)
  bool speechRateGiven = false;
  bool swapFaceButtons = false;  // --face-buttons nintendo (SDL2 host): A on the right, B at the bottom
  bool faceButtonsGiven = false;
  // Both hosts.
  std::string wavPath;      // --wav FILE
  int volumePercent = 100;  // --volume 0..100 (SDL2 host)
  bool volumeGiven = false;
  bool mute = false;  // --mute, --unmute (SDL2 host)
  bool muteGiven = false;
  // Hidden, given at the hand-off: a program before this one in the run
  // could not write an output file, so the run ends with status 1.
  bool outputFailedBefore = false;  // --output-failed-before
  // The SDL2 host's window. What the command line leaves open comes from the
  // settings of the last run.
  bool fullscreen = false;  // --fullscreen, --windowed
  bool fullscreenGiven = false;
  int windowWidth = 0;  // --window-size WxH (0: not given)
  int windowHeight = 0;
  std::optional<std::pair<int, int>> windowPosition;  // --window-position X,Y
  // The arguments to pass on to a program started in place of this one, so it
  // runs on the same kind of host.
  std::vector<std::string> passOn;
};

}  // namespace host
