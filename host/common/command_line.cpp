// SPDX-License-Identifier: MIT
#include "host/common/command_line.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/quoted.h"

namespace host {
namespace {

// Describes the program's options in one table and turns an argument list into a CommandLine.
// parseCommandLine registers the table's rows with CLI11, checks values and combinations, and
// fills HostOptions; it returns a text to print, an error with exit status 2, or a request to run.
// The help and the option list are made from the same table, and compile-time checks tie its rows
// to the Option enum. Before a run, the arguments for the program that follows are collected in
// passOn, by separate functions for headless and window runs.
void passOnHeadless(HostOptions& options, const CommandLine& line, bool scriptGiven) {
  std::vector<std::string>& passOn = options.passOn;
  passOn.push_back("--headless");
  // The script goes along only when given. The time and the snapshot folder below are passed even
  // at their defaults, and each output file only when it has a name.
  if (scriptGiven) passOn.insert(passOn.end(), {"--script", options.scriptPath});
  passOn.insert(passOn.end(), {"--time", formatTimeOfDay(options.startTime)});
  passOn.insert(passOn.end(), {"--snapshot-dir", options.snapshotDir});
  if (!options.tracePath.empty()) passOn.insert(passOn.end(), {"--trace", options.tracePath});
  if (!options.soundLogPath.empty()) passOn.insert(passOn.end(), {"--sound-log", options.soundLogPath});
  if (!options.recordPath.empty()) passOn.insert(passOn.end(), {"--record", options.recordPath});
  if (!options.digestsPath.empty()) passOn.insert(passOn.end(), {"--digests", options.digestsPath});
  if (!options.narrationPath.empty()) passOn.insert(passOn.end(), {"--narration", options.narrationPath});
  if (!options.continuePath.empty()) passOn.insert(passOn.end(), {"--continue", options.continuePath});
  // The program started in this one's place adds to the same logs and
  // recording; the WAV file belongs to this run alone.
  if (!options.tracePath.empty() || !options.soundLogPath.empty() || !options.recordPath.empty() ||
      !options.digestsPath.empty() || !options.narrationPath.empty() || !options.continuePath.empty() ||
      line.appendLogs) {
    // With "--trace FILE" the next program gets that option and this flag, so it adds to the file.
    // An append request this run was itself given is handed on even when no file is named.
    passOn.push_back("--append-logs");
  }
}

void passOnWindow(HostOptions& options) {
  WindowPlace window;
  window.fullscreen = options.fullscreen;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.position = options.windowPosition;
  // Replaces passOn rather than adding to it, so it has to come before the narration options are
  // appended. Trace, recording and digest files are not part of a window's list.
  options.passOn = windowPassOn(options.volumePercent, options.mute, window);
  const std::vector<std::string> narration = narrationPassOn(options);
  options.passOn.insert(options.passOn.end(), narration.begin(), narration.end());
}

// A whole number from `text`, nothing else in it, within [low, high].
bool wholeNumber(const std::string& text, long low, long high, int& value) {
  // Nine characters at most, sign included, keep the value below 10^9, so the sum in the loop
  // cannot overflow even a 32-bit long. On any failure value is left untouched, and the caller's
  // default stands.
  if (text.empty() || text.size() > 9) return false;
  std::size_t at = 0;
  if (text[0] == '-' || text[0] == '+') at = 1;
  // A sign with no digit after it is not a number.
  if (at == text.size()) return false;
  long parsed = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    parsed = parsed * 10 + (text[at] - '0');
  }
  // The loop gathers digits only, so the sign is applied at the end: "-100" is read as 100 and
  // becomes -100 before the range is checked.
  if (text[0] == '-') parsed = -parsed;
  if (parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

// "A<separator>B" as two whole numbers within [low, high].
bool numberPair(const std::string& text, char separator, long low, long high, int& a, int& b) {
  // Splits at the first separator. A second one lands in the right half and fails the digit test,
  // so "800x600x2" is refused.
  const std::size_t split = text.find(separator);
  if (split == std::string::npos) return false;
  // The left number is stored before the right one is read. After a failure a may therefore have
  // changed, which is why callers pass local variables and copy them into the options only on
  // success.
  return wholeNumber(text.substr(0, split), low, high, a) && wholeNumber(text.substr(split + 1), low, high, b);
}

}  // namespace

std::vector<std::string> windowPassOn(int volumePercent, bool mute, const WindowPlace& window) {
  std::vector<std::string> passOn{"--volume", std::to_string(volumePercent)};
  // Both settings are spelled out even when off, so the next program follows this window's state
  // instead of what an earlier run left behind.
  passOn.push_back(mute ? "--mute" : "--unmute");
  passOn.push_back(window.fullscreen ? "--fullscreen" : "--windowed");
  // A size outside the permitted range is dropped. Passed on, it would make the next program's
  // parser refuse its whole command line.
  if (windowSizeAllowed(window.width, window.height)) {
    passOn.insert(passOn.end(), {"--window-size", std::to_string(window.width) + "x" + std::to_string(window.height)});
  }
  // The position is optional; it is sent only when there is one and the parser would accept it.
  if (window.position && windowPositionAllowed(window.position->first, window.position->second)) {
    passOn.insert(passOn.end(), {"--window-position", std::to_string(window.position->first) + "," +
                                                          std::to_string(window.position->second)});
  }
  return passOn;
}

std::vector<std::string> narrationPassOn(const HostOptions& options) {
  std::vector<std::string> passOn;
  if (!options.narrationPath.empty()) {
    // The companion adds to the same file.
    passOn.insert(passOn.end(), {"--narration", options.narrationPath});
    // A dash means standard output, where there is no file to continue. For a real file the flag
    // makes the next program add to the text instead of starting it anew; the parser accepts it in
    // a window because --narration stands beside it.
    if (options.narrationPath != "-") passOn.push_back("--append-logs");
  }
  if (options.speak) passOn.push_back("--speak");
  return passOn;
}

namespace {

// Every option, in the help's order. One without a text is hidden from the
// help and the list: the programs hand it to each other, or the tests ask
// for it. The parser registers each by its names, with its argument's name
// as the value it needs.
// clang-format off
constexpr std::array<OptionEntry, optionCount> table = {{
    {Option::mute, "--mute", "", "no sound from the sound card, in later runs too (the game plays on as usual)"},
    {Option::unmute, "--unmute", "", "sound from the sound card again, whatever the last run ended in"},
    {Option::volume, "--volume", "0..100", "sound level in percent (default: the last run's, at first 100)"},
    {Option::wav, "--wav", "FILE", "also write everything played as 16-bit mono 48 kHz WAV (before --volume and --mute)", false, FileKind::atEnd, &HostOptions::wavPath},
    {Option::fullscreen, "--fullscreen", "", "start in fullscreen (Alt+Enter toggles)"},
    {Option::windowed, "--windowed", "", "start in a window, whatever the last run ended in"},
    {Option::windowSize, "--window-size", "WxH", "the window's size in pixels (default: the last run's)"},
    {Option::windowPosition, "--window-position", "X,Y", "the window's place on the desktop (default: the last run's, at first centred)"},
    {Option::headless, "--headless", "", "no window and no sound device: run in virtual time (for tests)"},
    {Option::script, "--script", "FILE", "headless: play the input of a script or recording (lines like \"500 key Space\"; at most 1 MiB)", true, FileKind::input, &HostOptions::scriptPath},
    {Option::time, "--time", "HH:MM:SS.hh", "the time of day at the start (default: headless 12:00:00.00, window the clock's)"},
    {Option::snapshotDir, "--snapshot-dir", "DIR", "headless: where snapshots go (default: the current directory)", true, FileKind::folder, &HostOptions::snapshotDir},
    {Option::trace, "--trace", "FILE", "one line per step of the game entered, plus exec, fatal and end, in the game's time", false, FileKind::atEnd, &HostOptions::tracePath},
    {Option::soundLog, "--sound-log", "FILE", "headless: one line per thing the sound player does", true, FileKind::atEnd, &HostOptions::soundLogPath},
    {Option::record, "--record", "FILE", "keep the game in FILE as it is played (--replay FILE watches it, --script FILE replays it)", false, FileKind::inPlace, &HostOptions::recordPath},
    {Option::digests, "--digests", "FILE", "one line per step of the game entered, with a digest of the page shown then", false, FileKind::atEnd, &HostOptions::digestsPath},
    {Option::replay, "--replay", "FILE", "window: play a recording back at its pace, with its sound (Esc stops watching)", false, FileKind::input, &HostOptions::replayPath},
    {Option::continueGame, "--continue", "FILE", "continue a recorded game where it stopped, recording on into FILE (headless: --script's events follow)", false, FileKind::appended, &HostOptions::continuePath},
    {Option::narration, "--narration", "FILE", "the game told in words, one message a line (- for standard output)", false, FileKind::inPlace, &HostOptions::narrationPath, true},
    {Option::speak, "--speak", "", "window: speak the narration through speech-dispatcher, in later runs too (Ctrl+S toggles)"},
    {Option::noSpeak, "--no-speak", "", "window: no speech, whatever the last run ended in"},
    {Option::speechRate, "--speech-rate", "N", "window: how fast the speech goes, -100 ... 100 (default: the last run's, at first 50)"},
    {Option::faceButtons, "--face-buttons", "LAYOUT", "window: the controller's A at the bottom (xbox) or on the right (nintendo), in later runs too"},
    {Option::version, "--version", "", "the program's name and version"},
    {Option::help, "-h, --help", "", "these options"},
    {Option::resume, "--resume", "STATE", ""},
    {Option::appendLogs, "--append-logs", "", ""},
    {Option::outputFailedBefore, "--output-failed-before", "", ""},
    {Option::continuedBytes, "--continued-bytes", "BYTES", ""},
    {Option::listOptions, "--list-options", "", ""},
}};
// clang-format on

constexpr bool inOrder() {
  // Looking up a row by using its option as the index depends on this order. A row inserted at a
  // different place than in the enum stops the build.
  for (std::size_t at = 0; at < table.size(); ++at) {
    if (static_cast<std::size_t>(table[at].option) != at) return false;
  }
  return true;
}
static_assert(inOrder(), "the option table holds each option once, at its own index");

constexpr std::size_t index(Option option) { return static_cast<std::size_t>(option); }

bool hidden(const OptionEntry& entry) { return entry.text.empty(); }

// An option that names a file or a folder says what it is to the run, and
// where its name goes.
constexpr bool filesDeclared() {
  for (const OptionEntry& entry : table) {
    const bool namesAFile = entry.argument == "FILE" || entry.argument == "DIR";
    // Checked in both directions: a FILE or DIR row must have a kind and a path, and any other row
    // must have neither. parseCommandLine relies on this when it follows the path of each row that
    // has a kind.
    if (namesAFile != (entry.file != FileKind::none) || namesAFile != (entry.path != nullptr)) return false;
  }
  return true;
}
static_assert(filesDeclared(), "each FILE or DIR option has its kind of file and its place in the options");

}  // namespace

// Each name of an entry's "-h, --help".
std::vector<std::string> namesOf(const OptionEntry& entry) {
  std::vector<std::string> names;
  std::string_view rest = entry.names;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Without a comma the position is npos, and substr then takes all that is left. "-h, --help"
    // yields "-h" first and then " --help", whose leading space is stripped below.
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (!name.empty()) names.emplace_back(name);
    // An empty rest ends the loop after the last name.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return names;
}

const std::array<OptionEntry, optionCount>& optionTable() { return table; }

// Direct indexing, valid because inOrder has checked that each row stands at its option's value.
const OptionEntry& optionEntry(Option option) { return table[index(option)]; }

std::string usageText(const std::string& programName) {
  std::string text = "Usage: " + programName + " [options]\n";
  text += "OFF TO PERIWOX's HOUSE, a ladders-and-chutes board game for one or two players.\n\nOptions:\n";
  constexpr std::size_t column = 25;
  for (const OptionEntry& option : table) {
    if (hidden(option)) continue;
    std::string left = "  " + std::string(option.names);
    if (!option.argument.empty()) left += " " + std::string(option.argument);
    // Leaves at least two spaces between an option and its text: "  --window-position X,Y" is 23
    // characters long and still fits on the line. From 24 characters on, the text starts on a line
    // of its own, indented to the same column.
    if (left.size() + 1 < column) {
      left.append(column - left.size(), ' ');
    } else {
      left += "\n" + std::string(column, ' ');
    }
    text += left + std::string(option.text) + "\n";
  }
  text +=
      "\nThe game's keys: any key (or the left mouse button) ends the title and stops your die; 1 or 2 players;\n"
      "Esc (or the right mouse button) while your die rolls gives up the game; after a game Y plays another\n"
      "and N shows the credits. Alt+Enter toggles fullscreen; PrintScreen or Ctrl+F5 saves a screenshot in\n"
      "the folder the game runs in. While narrating: F1 what can be pressed, F2 where the tokens stand,\n"
      "F3 the last message again. A game controller: A stops the die, B gives up, A/B answer the questions.\n"
      "\nThe pace: the number in the file SPEED of the folder the game runs in (default 50000; larger is\n"
      "slower, 0 no pauses). The periwoxs command plays in ~/.local/share/periwoxs ($XDG_DATA_HOME/periwoxs),\n"
      "where your SPEED lives; the window's size, place and sound are kept in ~/.config/periwoxs/settings\n"
      "($XDG_CONFIG_HOME/periwoxs/settings); every window game as it goes in ~/.local/state/periwoxs\n"
      "($XDG_STATE_HOME/periwoxs), offered at the next start when left unfinished; --record FILE keeps one.\n"
      "More: man 6 periwoxs (installed), or README.md and doc/ in the source.\n";
  return text;
}

std::string versionText(const std::string& programName) {
  // The home page and tracker macros must expand to string literals, because they are joined to
  // the texts beside them by standing next to each other, not by +.
  return programName + " " + PERIWOXS_VERSION + "\n" +
         "OFF TO PERIWOX's HOUSE, free software under the MIT licence: you may share and change it.\n"
         "Home page: " PERIWOXS_HOMEPAGE "\nReport problems at: " PERIWOXS_BUG_TRACKER "\n";
}

std::string optionListText() {
  std::string text;
  for (const OptionEntry& option : table) {
    if (hidden(option)) continue;
    // One line for each name, with the argument repeated after it: the help option gives two
    // lines, "-h" and "--help", and the volume gives "--volume 0..100".
    for (const std::string& name : namesOf(option)) {
      text += name;
      if (!option.argument.empty()) {
        text += ' ';
        text += option.argument;
      }
      text += '\n';
    }
  }
  return text;
}

// The first check that fails decides the message, and the later ones are not made. Options may be
// half filled by then, so a caller has to look at run before using them.
CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& programName) {
  CommandLine line;
  HostOptions& options = line.options;
  options.programName = programName;
  CLI::App app{"", programName};
  // Called without a name, this removes CLI11's built-in help option. It would otherwise clash
  // with the table's own "-h, --help", which is handled further down like any other switch.
  app.set_help_flag();
  // What each option was given: a switch's state, a value's text.
  std::array<bool, optionCount> switched{};
  // The parser keeps references to the elements of these arrays and writes to them during parse.
  // They must stay in place until then, which fixed-size arrays guarantee.
  std::array<std::string, optionCount> values;
  std::array<CLI::Option*, optionCount> registered{};
  for (const OptionEntry& entry : table) {
    std::string names;
    // CLI11 expects the names of one option separated by commas, so the help row is registered as
    // "-h,--help".
    for (const std::string& name : namesOf(entry)) names += (names.empty() ? "" : ",") + name;
    const std::size_t at = index(entry.option);
    // A row without an argument becomes a switch, any other an option that takes a value. The type
    // name is the word the parser uses when it reports that value as missing.
    registered[at] = entry.argument.empty() ? app.add_flag(names, switched[at])
                                            : app.add_option(names, values[at])->type_name(std::string(entry.argument));
  }
  // Asks whether the option appeared, not what it holds, so an option given an empty value is told
  // apart from one left out.
  auto given = [&](Option option) { return registered[index(option)]->count() > 0; };
  auto value = [&](Option option) -> const std::string& { return values[index(option)]; };

  // Returns a copy of line with the error filled in, so each check can leave the parser with a
  // single return statement.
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
    // The pieces are looked for by the wording of the library's message. If one is not found, the
    // message is shown as it came.
    const std::size_t colon = what.find(": ");
    const std::size_t required = what.find(" required ");
    const std::size_t missing = what.rfind(" missing");
    if (colon != std::string::npos && required != std::string::npos && missing != std::string::npos &&
        required < missing) {
      // In the example above, the part before the colon is "--volume" and the part between the two
      // words is "0..100", which gives "--volume needs a value: 0..100".
      const std::size_t from = required + std::strlen(" required ");
      return refuse(what.substr(0, colon) + " needs a value: " + what.substr(from, missing - from));
    }
    return refuse(what);
  } catch (const CLI::ParseError& error) {
    // The parser's message can hold the word it choked on: shown escaped
    // and shortened like every echoed word.
    std::string what = printable(error.what(), echoedPathLimit);
    // The message follows the program's name and a colon, so its first letter is made small. The
    // cast is needed because tolower is undefined for negative char values.
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return refuse(what);
  }
  // Answered before the rules on combinations, so --help works even beside options that exclude
  // each other. Given together, help comes before version, and version before the list.
  if (given(Option::help) || given(Option::version) || given(Option::listOptions)) {
    line.output = given(Option::help)      ? usageText(programName)
                  : given(Option::version) ? versionText(programName)
                                           : optionListText();
    return line;
  }

  // Set first, because the checks below and the choice of the pass-on list at the end depend on
  // it.
  options.headless = given(Option::headless);
  for (const OptionEntry& entry : table) {
    // The table's flag decides this, so a new headless option needs no check of its own. Without
    // --headless, --script is refused with "--script needs --headless".
    if (entry.headlessOnly && !options.headless && given(entry.option)) {
      return refuse(registered[index(entry.option)]->get_name() + " needs --headless");
    }
  }
  // A window adds to a narration file, the companion to the game's, or to
  // the outputs of a run on the game's own time that it continues.
  if (!options.headless && given(Option::appendLogs) && !given(Option::narration) && !given(Option::resume)) {
    return refuse("--append-logs needs --narration FILE or --headless");
  }
  if (options.headless && given(Option::speak)) return refuse("--speak needs a window (without --headless)");
  if (given(Option::time) && !parseTimeOfDay(value(Option::time), options.startTime)) {
    return refuse("--time: " + inQuotes(value(Option::time)) + " is not a time of day HH:MM:SS.hh");
  }
  // An option that names a file or a folder needs a name, and its name goes
  // where the table says.
  for (const OptionEntry& entry : table) {
    if (entry.file == FileKind::none || !given(entry.option)) continue;
    const std::string& name = registered[index(entry.option)]->get_name();
    if (value(entry.option).empty()) return refuse(name + " needs a name");
    // The row's member pointer selects the field: for --trace this sets options.tracePath. It is
    // not null here, since filesDeclared requires a path for each row that has a kind of file.
    options.*entry.path = value(entry.option);
  }
  options.startTimeGiven = given(Option::time);
  if (given(Option::replay) && options.headless)
    return refuse("--replay is the window's: headless, --script replays a recording");
  if (given(Option::replay) && given(Option::record)) return refuse("--replay and --record exclude each other");
  if (given(Option::continueGame) && given(Option::record)) {
    return refuse("--continue and --record exclude each other: the continued game is recorded on into its own file");
  }
  if (given(Option::continueGame) && given(Option::replay)) return refuse("--continue and --replay exclude each other");
  if (given(Option::continuedBytes)) {
    int bytes = 0;
    // Given without --continue, the length is refused with the same message as a malformed number.
    if (!given(Option::continueGame) || !wholeNumber(value(Option::continuedBytes), 0, 1 << 30, bytes)) {
      return refuse("--continued-bytes: " + inQuotes(value(Option::continuedBytes)) +
                    " is not a length of the --continue file");
    }
    options.continuedBytes = static_cast<std::size_t>(bytes);
  }
  if (given(Option::speak) && given(Option::noSpeak)) return refuse("--speak and --no-speak exclude each other");
  options.speak = given(Option::speak);
  // True for either switch. It tells an explicit --no-speak from a command line that says nothing
  // about speech, as speak is false in both cases.
  options.speakGiven = given(Option::speak) || given(Option::noSpeak);
  if (given(Option::speechRate)) {
    if (!wholeNumber(value(Option::speechRate), -100, 100, options.speechRate)) {
      return refuse("--speech-rate: " + inQuotes(value(Option::speechRate)) +
                    " is not a whole number from -100 to 100");
    }
    options.speechRateGiven = true;
  }
  if (given(Option::faceButtons)) {
    const std::string& layout = value(Option::faceButtons);
    if (layout != "xbox" && layout != "nintendo") {
      return refuse("--face-buttons: " + inQuotes(layout) + " is neither xbox nor nintendo");
    }
    // Just the two names get this far, so anything but "nintendo" means xbox. The flag below
    // records that the layout was chosen even when the result is false.
    options.swapFaceButtons = layout == "nintendo";
    options.faceButtonsGiven = true;
  }
  line.resumeState = value(Option::resume);
  // Has to be set before passOnHeadless runs, which reads it from line to decide whether the next
  // program appends.
  line.appendLogs = given(Option::appendLogs);
  options.resumeState = line.resumeState;
  options.appendLogs = line.appendLogs;
  options.appendNarration = line.appendLogs;
  options.outputFailedBefore = given(Option::outputFailedBefore);
  if (given(Option::volume)) {
    if (!wholeNumber(value(Option::volume), 0, 100, options.volumePercent)) {
      return refuse("--volume: " + inQuotes(value(Option::volume)) + " is not a whole number from 0 to 100");
    }
    options.volumeGiven = true;
  }
  if (given(Option::mute) && given(Option::unmute)) return refuse("--mute and --unmute exclude each other");
  if (given(Option::mute) || given(Option::unmute)) {
    // Switches that contradict each other have been refused above, so checking one is enough: with
    // muteGiven set, false means --unmute was asked for.
    options.mute = given(Option::mute);
    options.muteGiven = true;
  }
  if (given(Option::fullscreen) && given(Option::windowed)) {
    return refuse("--fullscreen and --windowed exclude each other");
  }
  if (given(Option::fullscreen) || given(Option::windowed)) {
    options.fullscreen = given(Option::fullscreen);
    options.fullscreenGiven = true;
  }
  if (given(Option::windowSize)) {
    const std::string& size = value(Option::windowSize);
    int width = 0;
    int height = 0;
    // Two stages: numberPair limits each side to between 0 and the maximum, then windowSizeAllowed
    // judges the two together. "800x600" is read as width 800 and height 600.
    if (!numberPair(size, 'x', 0, maximumWindowSide, width, height) || !windowSizeAllowed(width, height)) {
      return refuse("--window-size: " + inQuotes(size) + " is not a size WIDTHxHEIGHT from " +
                    std::to_string(minimumWindowWidth) + "x" + std::to_string(minimumWindowHeight) + " to " +
                    std::to_string(maximumWindowSide) + "x" + std::to_string(maximumWindowSide));
    }
    options.windowWidth = width;
    options.windowHeight = height;
  }
  if (given(Option::windowPosition)) {
    const std::string& place = value(Option::windowPosition);
    int x = 0;
    int y = 0;
    // Negative places are accepted, since a desktop with several screens can reach left of or
    // above the origin: "-20,40" gives x -20 and y 40.
    if (!numberPair(place, ',', -maximumWindowSide, maximumWindowSide, x, y) || !windowPositionAllowed(x, y)) {
      return refuse("--window-position: " + inQuotes(place) + " is not a place X,Y in pixels");
    }
    options.windowPosition = std::pair{x, y};
  }

  // Comes last because both functions copy from the finished options; called earlier, they would
  // hand on defaults in place of what was given.
  if (options.headless) {
    passOnHeadless(options, line, given(Option::script));
  } else {
    passOnWindow(options);
  }
  // Set at this one point, after every check has passed; the returns above leave it as it was.
  line.run = true;
  return line;
}

}  // namespace host
