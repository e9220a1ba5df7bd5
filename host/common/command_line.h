// SPDX-License-Identifier: MIT
// The host options of the command line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/time_of_day.h"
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

// Every option of the command line, in the order the help lists them.
enum class Option {
  mute,
  unmute,
  volume,
  wav,
  fullscreen,
  windowed,
  windowSize,
  windowPosition,
  headless,
  script,
  time,
  snapshotDir,
  trace,
  soundLog,
  record,
  digests,
  replay,
  continueGame,
  narration,
  speak,
  noSpeak,
  speechRate,
  faceButtons,
  version,
  help,
  // Hidden: what one program hands the next, and the list for the tests.
  resume,
  appendLogs,
  outputFailedBefore,
  continuedBytes,
  listOptions,
};

// What the file an option names is to the run. Every check of a path (one
// file named twice, links, devices, pipes) and the way an output is written
// follow from this, so an option declared with its kind is checked like the
// others without code of its own.
enum class FileKind {
  none,      // not a file
  input,     // read; no output may name it
  folder,    // a folder outputs go into
  atEnd,     // an output written beside the old file, which it replaces when the run ends
  inPlace,   // an output written under its name as the run goes (for a reader following it);
             // an old file is kept aside until the run ends
  appended,  // read, then added to as the run goes (a recorded game continued): no other output may name it
};

// One option: the parser registers it, --help describes it, --list-options
// names it for the manual page's check.
struct OptionEntry {
  Option option;
  std::string_view names;     // as the help shows them: "--mute", "-h, --help"
  std::string_view argument;  // the value's name ("FILE", "0..100"); empty for a switch
  std::string_view text;      // what it does; empty for a hidden option
  bool headlessOnly = false;  // refused without --headless
  FileKind file = FileKind::none;
  std::string HostOptions::*path = nullptr;  // where the parser puts the file's name
  bool dashIsStandardOutput = false;         // "-" names standard output
};

constexpr bool isOutput(FileKind kind) {
  return kind == FileKind::atEnd || kind == FileKind::inPlace || kind == FileKind::appended;
}

inline constexpr std::size_t optionCount = static_cast<std::size_t>(Option::listOptions) + 1;
// The one table of the options, entry i for the Option of value i.
const std::array<OptionEntry, optionCount>& optionTable();
const OptionEntry& optionEntry(Option option);
// Each name of an entry: "-h" and "--help" of "-h, --help".
std::vector<std::string> namesOf(const OptionEntry& entry);

std::string usageText(const std::string& programName);
std::string versionText(const std::string& programName);
// Every name of an option a user can give, one a line with its argument
// ("--volume 0..100", "-h", "--help"), in the help's order.
std::string optionListText();

// The window host's options for a program started in this one's place: the
// sound and the window as they are now. A size or a place outside the window
// rule is left out (the next program then picks its own), so the next program
// accepts whatever this one hands over.
std::vector<std::string> windowPassOn(int volumePercent, bool mute, const WindowPlace& window);
// The narration options a window passes on to the program started in its
// place: the same file, added to, and the speech.
std::vector<std::string> narrationPassOn(const HostOptions& options);

}  // namespace host
