#include "host/common/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>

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
  // The program started in this one's place adds to the same logs; the WAV
  // file belongs to this run alone.
  if (!options.tracePath.empty() || !options.soundLogPath.empty() || line.appendLogs) passOn.push_back("--append-logs");
}

void passOnWindow(HostOptions& options) {
  std::vector<std::string>& passOn = options.passOn;
  passOn.insert(passOn.end(), {"--volume", std::to_string(options.volumePercent)});
  if (options.mute) passOn.push_back("--mute");
  if (options.fullscreen) passOn.push_back("--fullscreen");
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

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& programName) {
  CommandLine line;
  HostOptions& options = line.options;
  CLI::App app{"OFF TO PERIWOX's HOUSE: " + programName, programName};
  app.get_formatter()->column_width(30);
  std::string timeText;

  app.add_flag("--headless", options.headless, "No window or sound device: virtual time and a script of input");
  auto* script = app.add_option("--script", options.scriptPath, "Headless: the input script FILE")->type_name("FILE");
  auto* time = app.add_option("--time", timeText, "Headless: the time of day at the start (default 12:00:00.00)")
                   ->type_name("HH:MM:SS.hh");
  auto* snapshots = app.add_option("--snapshot-dir", options.snapshotDir, "Headless: the folder for snapshots (default .)")
                        ->type_name("DIR");
  auto* trace = app.add_option("--trace", options.tracePath, "Headless: write a trace of the run to FILE")->type_name("FILE");
  auto* soundLog =
      app.add_option("--sound-log", options.soundLogPath, "Headless: log what the sound player does to FILE")->type_name("FILE");
  app.add_option("--wav", options.wavPath, "Write the sound as a 16-bit 48 kHz WAV FILE")->type_name("FILE");
  app.add_option("--volume", options.volumePercent, "Sound volume, 0 to 100 (default 100)")
      ->check(CLI::Range(0, 100))
      ->type_name("0..100");
  app.add_flag("--mute", options.mute, "No sound from the sound card");
  app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (Alt+Enter toggles)");
  auto* resume = app.add_option("--resume", line.resumeState)->group("");
  auto* append = app.add_flag("--append-logs", line.appendLogs)->group("");
  app.add_flag("--output-failed-before", options.outputFailedBefore)->group("");

  auto refuse = [&](const std::string& what) {
    line.error = programName + ": " + what + "\nRun with --help for the options.";
    line.exitStatus = 2;
    return line;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    line.output = app.help();
    line.exitStatus = 0;
    return line;
  } catch (const CLI::ParseError& error) {
    // The parser's message can hold the word it choked on: shown escaped
    // and shortened like every echoed word.
    return refuse(printable(error.what(), echoedPathLimit));
  }

  if (!options.headless) {
    for (const CLI::Option* option : {script, time, snapshots, trace, soundLog, resume, append}) {
      if (option->count() > 0) return refuse(option->get_name() + " needs --headless");
    }
  }
  if (time->count() > 0 && !parseTimeOfDay(timeText, options.startTime)) {
    return refuse("--time: " + inQuotes(timeText) + " is not a time of day HH:MM:SS.hh");
  }
  for (const CLI::Option* option : {script, snapshots, trace, soundLog}) {
    if (option->count() > 0 && option->as<std::string>().empty()) return refuse(option->get_name() + " needs a name");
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
