// SPDX-License-Identifier: MIT
#include "host/common/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/quoted.h"

namespace host {
namespace {

bool twoDigits(const std::string& text, std::size_t at, int& value) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    return false;
  }
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

void passOnHeadless(HostOptions& options, const CommandLine& line, bool scriptGiven) {
  std::vector<std::string>& passOn = options.passOn;
  passOn.push_back("--headless");
  if (scriptGiven) passOn.insert(passOn.end(), {"--script", options.scriptPath});
  passOn.insert(passOn.end(), {"--time", formatTimeOfDay(options.startTime)});
  passOn.insert(passOn.end(), {"--snapshot-dir", options.snapshotDir});
  if (!options.tracePath.empty()) passOn.insert(passOn.end(), {"--trace", options.tracePath});
  if (!options.soundLogPath.empty()) passOn.insert(passOn.end(), {"--sound-log", options.soundLogPath});
  if (!options.recordPath.empty()) passOn.insert(passOn.end(), {"--record", options.recordPath});
  // The program started in this one's place adds to the same logs and
  // recording; the WAV file belongs to this run alone.
  if (!options.tracePath.empty() || !options.soundLogPath.empty() || !options.recordPath.empty() || line.appendLogs) {
    passOn.push_back("--append-logs");
  }
}

void passOnWindow(HostOptions& options) {
  WindowPlace window;
  window.fullscreen = options.fullscreen;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.position = options.windowPosition;
  options.passOn = windowPassOn(options.volumePercent, options.mute, window);
}

// A whole number from `text`, nothing else in it, within [low, high].
bool wholeNumber(const std::string& text, long low, long high, int& value) {
  if (text.empty() || text.size() > 9) return false;
  std::size_t at = 0;
  if (text[0] == '-' || text[0] == '+') at = 1;
  if (at == text.size()) return false;
  long parsed = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    parsed = parsed * 10 + (text[at] - '0');
  }
  if (text[0] == '-') parsed = -parsed;
  if (parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

// "A<separator>B" as two whole numbers within [low, high].
bool numberPair(const std::string& text, char separator, long low, long high, int& a, int& b) {
  const std::size_t split = text.find(separator);
  if (split == std::string::npos) return false;
  return wholeNumber(text.substr(0, split), low, high, a) && wholeNumber(text.substr(split + 1), low, high, b);
}

}  // namespace

bool parseTimeOfDay(const std::string& text, ClockReading& time) {
  ClockReading parsed;
  if (text.size() != 8 && text.size() != 11) return false;
  if (!twoDigits(text, 0, parsed.hours) || text[2] != ':' || !twoDigits(text, 3, parsed.minutes) || text[5] != ':' ||
      !twoDigits(text, 6, parsed.seconds)) {
    return false;
  }
  if (text.size() == 11 && (text[8] != '.' || !twoDigits(text, 9, parsed.hundredths))) return false;
  if (parsed.hours > 23 || parsed.minutes > 59 || parsed.seconds > 59) return false;
  time = parsed;
  return true;
}

std::string formatTimeOfDay(const ClockReading& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours % 100, time.minutes % 100, time.seconds % 100,
                time.hundredths % 100);
  return text;
}

std::vector<std::string> windowPassOn(int volumePercent, bool mute, const WindowPlace& window) {
  std::vector<std::string> passOn{"--volume", std::to_string(volumePercent)};
  if (mute) passOn.push_back("--mute");
  passOn.push_back(window.fullscreen ? "--fullscreen" : "--windowed");
  if (window.width > 0 && window.height > 0) {
    passOn.insert(passOn.end(), {"--window-size", std::to_string(window.width) + "x" + std::to_string(window.height)});
  }
  if (window.position) {
    passOn.insert(passOn.end(), {"--window-position", std::to_string(window.position->first) + "," +
                                                          std::to_string(window.position->second)});
  }
  return passOn;
}

const std::vector<OptionHelp>& optionHelp() {
  static const std::vector<OptionHelp> table = {
      {"--mute", "", "no sound from the sound card (the game plays on as usual)"},
      {"--volume", "0..100", "sound level in percent (default: the last run's, at first 100)"},
      {"--wav", "FILE", "also write everything played as 16-bit mono 48 kHz WAV (before --volume and --mute)"},
      {"--fullscreen", "", "start in fullscreen (Alt+Enter toggles)"},
      {"--windowed", "", "start in a window, whatever the last run ended in"},
      {"--window-size", "WxH", "the window's size in pixels (default: the last run's)"},
      {"--window-position", "X,Y", "the window's place on the desktop (default: the last run's, at first centred)"},
      {"--headless", "", "no window and no sound device: run in virtual time (for tests)"},
      {"--script", "FILE", "headless: input events, one a line (see below); a regular file of at most 1 MiB"},
      {"--time", "HH:MM:SS.hh", "headless: the time of day at the start (default 12:00:00.00)"},
      {"--snapshot-dir", "DIR", "headless: where snapshots go (default: the current directory)"},
      {"--trace", "FILE", "headless: one line per step of the game entered, plus exec, fatal and end"},
      {"--sound-log", "FILE", "headless: one line per thing the sound player does"},
      {"--record", "FILE", "headless: write the run's input as it goes, a recording that --script replays (see below)"},
      {"--version", "", "the program's name and version"},
      {"-h, --help", "", "these options"},
  };
  return table;
}

std::string usageText(const std::string& programName) {
  std::string text = "Usage: " + programName + " [options]\n";
  text += "OFF TO PERIWOX's HOUSE, a ladders-and-chutes board game for one or two players.\n\nOptions:\n";
  constexpr std::size_t column = 25;
  for (const OptionHelp& option : optionHelp()) {
    std::string left = "  " + std::string(option.names);
    if (!option.argument.empty()) left += " " + std::string(option.argument);
    if (left.size() + 1 < column) {
      left.append(column - left.size(), ' ');
    } else {
      left += "\n" + std::string(column, ' ');
    }
    text += left + std::string(option.text) + "\n";
  }
  text += "\nIn the window: Alt+Enter toggles fullscreen; PrintScreen or Ctrl+F5 saves a screenshot.\n";
  return text;
}

std::string versionText(const std::string& programName) { return programName + " " + PERIWOXS_VERSION + "\n"; }

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& programName) {
  CommandLine line;
  HostOptions& options = line.options;
  options.programName = programName;
  CLI::App app{"", programName};
  app.set_help_flag();
  std::string timeText;
  std::string volumeText;
  std::string sizeText;
  std::string positionText;
  bool help = false;
  bool version = false;

  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_flag("--headless", options.headless);
  auto* script = app.add_option("--script", options.scriptPath)->type_name("FILE");
  auto* time = app.add_option("--time", timeText)->type_name("HH:MM:SS.hh");
  auto* snapshots = app.add_option("--snapshot-dir", options.snapshotDir)->type_name("DIR");
  auto* trace = app.add_option("--trace", options.tracePath)->type_name("FILE");
  auto* soundLog = app.add_option("--sound-log", options.soundLogPath)->type_name("FILE");
  auto* record = app.add_option("--record", options.recordPath)->type_name("FILE");
  app.add_option("--wav", options.wavPath)->type_name("FILE");
  auto* volume = app.add_option("--volume", volumeText)->type_name("0..100");
  app.add_flag("--mute", options.mute);
  auto* fullscreen = app.add_flag("--fullscreen");
  auto* windowed = app.add_flag("--windowed");
  auto* size = app.add_option("--window-size", sizeText)->type_name("WxH");
  auto* position = app.add_option("--window-position", positionText)->type_name("X,Y");
  auto* resume = app.add_option("--resume", line.resumeState);
  auto* append = app.add_flag("--append-logs", line.appendLogs);
  app.add_flag("--output-failed-before", options.outputFailedBefore);

  auto refuse = [&](const std::string& what) {
    line.error = programName + ": " + what + " (" + programName + " --help lists the options)";
    line.exitStatus = 2;
    return line;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& error) {
    // "--volume: 1 required 0..100 missing": say it in words.
    const std::string what = error.what();
    const std::size_t colon = what.find(": ");
    const std::size_t required = what.find(" required ");
    const std::size_t missing = what.rfind(" missing");
    if (colon != std::string::npos && required != std::string::npos && missing != std::string::npos &&
        required < missing) {
      const std::size_t from = required + std::strlen(" required ");
      return refuse(what.substr(0, colon) + " needs a value: " + what.substr(from, missing - from));
    }
    return refuse(what);
  } catch (const CLI::ParseError& error) {
    // The parser's message can hold the word it choked on: shown escaped
    // and shortened like every echoed word.
    std::string what = printable(error.what(), echoedPathLimit);
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return refuse(what);
  }
  if (help || version) {
    line.output = help ? usageText(programName) : versionText(programName);
    return line;
  }

  if (!options.headless) {
    for (const CLI::Option* option : {script, time, snapshots, trace, soundLog, record, resume, append}) {
      if (option->count() > 0) return refuse(option->get_name() + " needs --headless");
    }
  }
  if (time->count() > 0 && !parseTimeOfDay(timeText, options.startTime)) {
    return refuse("--time: " + inQuotes(timeText) + " is not a time of day HH:MM:SS.hh");
  }
  for (const CLI::Option* option : {script, snapshots, trace, soundLog, record}) {
    if (option->count() > 0 && option->as<std::string>().empty()) return refuse(option->get_name() + " needs a name");
  }
  if (volume->count() > 0) {
    if (!wholeNumber(volumeText, 0, 100, options.volumePercent)) {
      return refuse("--volume: " + inQuotes(volumeText) + " is not a whole number from 0 to 100");
    }
    options.volumeGiven = true;
  }
  if (fullscreen->count() > 0 && windowed->count() > 0) return refuse("--fullscreen and --windowed exclude each other");
  if (fullscreen->count() > 0 || windowed->count() > 0) {
    options.fullscreen = fullscreen->count() > 0;
    options.fullscreenGiven = true;
  }
  if (size->count() > 0) {
    if (!numberPair(sizeText, 'x', minimumWindowWidth, maximumWindowSide, options.windowWidth, options.windowHeight) ||
        options.windowHeight < minimumWindowHeight) {
      return refuse("--window-size: " + inQuotes(sizeText) + " is not a size WIDTHxHEIGHT from " +
                    std::to_string(minimumWindowWidth) + "x" + std::to_string(minimumWindowHeight) + " to " +
                    std::to_string(maximumWindowSide) + "x" + std::to_string(maximumWindowSide));
    }
  }
  if (position->count() > 0) {
    int x = 0;
    int y = 0;
    if (!numberPair(positionText, ',', -maximumWindowSide, maximumWindowSide, x, y)) {
      return refuse("--window-position: " + inQuotes(positionText) + " is not a place X,Y in pixels");
    }
    options.windowPosition = std::pair{x, y};
  }

  if (options.headless) {
    passOnHeadless(options, line, script->count() > 0);
  } else {
    passOnWindow(options);
  }
  line.run = true;
  return line;
}

}  // namespace host
