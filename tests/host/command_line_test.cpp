// SPDX-License-Identifier: MIT
#include "host/common/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Feeds word lists to the command-line parser and checks the result: whether the program is to
// run, the exit status, the error or output text, and the options read. The helper puts the
// program's name first, where argv carries it, and each test then states only the words a user
// would type. Several tests go full circle: the words that a parse, windowPassOn or
// narrationPassOn produces for a following program are parsed again and must mean the same. The
// last test walks the option table itself, so an entry added there is checked without a new case
// here.
host::CommandLine parse(std::vector<std::string> words) {
  std::vector<const char*> argv{"periwoxs"};
  // The pointers borrow from the strings in `words`, which live until the call returns. The loop
  // variable has to be a reference, since a copy would die at the end of each round and leave its
  // pointer dangling.
  for (const std::string& word : words) argv.push_back(word.c_str());
  // No null pointer closes the list, so the count alone tells the parser where it ends.
  return host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), "periwoxs");
}

TEST(CommandLine, BadOptionsAreNamedAndGiveStatusTwo) {
  struct Case {
    std::vector<std::string> words;
    // A piece of the error text, not all of it: some cases pin only the option, others the wording
    // too.
    std::string named;
  };
  // Near misses sit beside plain nonsense: 24:00:00.00 has the right form but is no time of day,
  // and 12:00:00.5 lacks a digit of the hundredths. A missing value and an empty one are told
  // apart: --wav alone "needs a value", --wav with an empty word "needs a name".
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--time", "25:00:00.00"}, "--time"},
      {{"--headless", "--time", "24:00:00.00"}, "--time: '24:00:00.00' is not a time of day"},
      {{"--headless", "--time", "12:00"}, "--time"},
      {{"--headless", "--time", "12:00:00.5"}, "--time"},
      {{"--volume", "101"}, "--volume"},
      {{"--volume", "loud"}, "--volume"},
      {{"--headless", "--script"}, "--script"},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--sound-log", "t.txt"}, "--sound-log needs --headless"},
      {{"--headless", "--replay", "r.rec"}, "--replay is the window's"},
      {{"--replay", "r.rec", "--record", "s.rec"}, "--replay and --record exclude each other"},
      {{"--headless", "--script", ""}, "--script needs a name"},
      {{"extra"}, "extra"},
      {{"--volume", "abc"}, "--volume: 'abc' is not a whole number from 0 to 100"},
      {{"--volume", "50%"}, "--volume: '50%' is not a whole number"},
      {{"--window-size", "100x100"}, "--window-size: '100x100' is not a size"},
      {{"--window-size", "big"}, "--window-size: 'big'"},
      {{"--window-position", "10"}, "--window-position: '10' is not a place X,Y"},
      {{"--fullscreen", "--windowed"}, "exclude each other"},
      {{"--wav"}, "--wav needs a value: FILE"},
      {{"--headless", "--speak"}, "--speak needs a window"},
      {{"--append-logs"}, "--append-logs needs --narration FILE or --headless"},
      {{"--narration", ""}, "--narration needs a name"},
      {{"--volume"}, "--volume needs a value: 0..100"},
      {{"--wav", ""}, "--wav needs a name"},
      {{"--headless", "--wav", ""}, "--wav needs a name"},
      {{"--mute", "--unmute"}, "--mute and --unmute exclude each other"},
      {{"--speak", "--no-speak"}, "--speak and --no-speak exclude each other"},
      {{"--speech-rate", "101"}, "--speech-rate: '101' is not a whole number from -100 to 100"},
      {{"--speech-rate", "fast"}, "--speech-rate: 'fast'"},
      {{"--face-buttons", "sega"}, "--face-buttons: 'sega' is neither xbox nor nintendo"},
      // One rule for a window's size: from 320x240 to 16384x16384.
      {{"--window-size", "319x240"}, "--window-size: '319x240' is not a size WIDTHxHEIGHT from 320x240"},
      {{"--window-size", "320x239"}, "--window-size: '320x239'"},
      {{"--window-size", "16385x240"}, "--window-size: '16385x240'"},
      {{"--window-size", "320x16385"}, "--window-size: '320x16385'"},
      {{"--window-size", "-320x240"}, "--window-size: '-320x240'"},
      {{"--window-position", "16385,0"}, "--window-position: '16385,0'"},
  };
  for (const Case& c : cases) {
    const host::CommandLine line = parse(c.words);
    EXPECT_FALSE(line.run) << c.named;
    EXPECT_EQ(line.exitStatus, 2) << c.named;
    EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
    // One line, starting with the program's name.
    EXPECT_EQ(line.error.rfind("periwoxs: ", 0), 0u) << line.error;
    // An echoed word or a longer explanation must not break the message into several lines.
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
  }
}

TEST(CommandLine, VersionNamesTheProgram) {
  const host::CommandLine line = parse({"--version"});
  EXPECT_FALSE(line.run);
  EXPECT_EQ(line.exitStatus, 0);
  // rfind from position 0 can match only at the very start, so this is a prefix test. Only the
  // leading 1. is pinned, and the rest of the version may change.
  EXPECT_EQ(line.output.rfind("periwoxs 1.", 0), 0u) << line.output;
}

TEST(CommandLine, HelpListsTheOptionsAndGivesStatusZero) {
  const host::CommandLine line = parse({"--help"});
  EXPECT_FALSE(line.run);
  EXPECT_EQ(line.exitStatus, 0);
  for (const char* option : {"--headless", "--script", "--time", "--snapshot-dir", "--trace", "--sound-log", "--wav",
                             "--volume", "--mute", "--fullscreen"}) {
    EXPECT_NE(line.output.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(line.output.find("--resume"), std::string::npos);
  // Words for people, not the parser's type notes.
  for (const char* note : {"INT", "TEXT", "[0 - 100]", ":"}) {
    // Looks for a note stuck directly to the range, such as 0..100INT or 0..100:, so a colon
    // elsewhere in the help does no harm.
    EXPECT_EQ(line.output.find(std::string("0..100") + note), std::string::npos) << note;
  }
  // Stricter than the loop above: these capitals may stand nowhere in the help, so a new help text
  // must avoid them too.
  EXPECT_EQ(line.output.find("INT"), std::string::npos);
  EXPECT_NE(line.output.find("Ctrl+F5"), std::string::npos);
}

TEST(CommandLine, HeadlessOptionsAreReadAndPassedOnWithoutTheWav) {
  const host::CommandLine line = parse({"--headless", "--script", "game.txt", "--time", "09:05:07.25", "--snapshot-dir",
                                        "shots", "--trace", "t.txt", "--sound-log", "s.log", "--wav", "a.wav"});
  ASSERT_TRUE(line.run) << line.error;
  const host::HostOptions& options = line.options;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.scriptPath, "game.txt");
  EXPECT_EQ(options.startTime.hours, 9);
  EXPECT_EQ(options.startTime.minutes, 5);
  EXPECT_EQ(options.startTime.seconds, 7);
  EXPECT_EQ(options.startTime.hundredths, 25);
  EXPECT_EQ(options.wavPath, "a.wav");
  // The words come back in the order given, with two changes: --wav and its file are dropped, and
  // --append-logs is added at the end.
  EXPECT_EQ(options.passOn,
            (std::vector<std::string>{"--headless", "--script", "game.txt", "--time", "09:05:07.25", "--snapshot-dir",
                                      "shots", "--trace", "t.txt", "--sound-log", "s.log", "--append-logs"}));
  // What is passed on reads back as the same options.
  const host::CommandLine again = parse(options.passOn);
  ASSERT_TRUE(again.run) << again.error;
  EXPECT_TRUE(again.appendLogs);
  // Handing on a second time changes nothing: --append-logs is already among the words and must
  // not be added twice.
  EXPECT_EQ(again.options.passOn, options.passOn);
}

TEST(CommandLine, WindowOptionsArePassedOn) {
  const host::CommandLine line = parse({"--volume", "40", "--mute", "--fullscreen"});
  ASSERT_TRUE(line.run) << line.error;
  EXPECT_FALSE(line.options.headless);
  EXPECT_EQ(line.options.volumePercent, 40);
  EXPECT_EQ(line.options.passOn, (std::vector<std::string>{"--volume", "40", "--mute", "--fullscreen"}));
  // The "given" flags record that the command line named a setting, which the value alone cannot
  // show.
  EXPECT_TRUE(line.options.volumeGiven);
  EXPECT_TRUE(line.options.fullscreenGiven);

  // The window as it stands at the hand-off reads back as the same window.
  const host::WindowPlace window{false, 1024, 768, std::pair{-20, 40}};
  const std::vector<std::string> passOn = host::windowPassOn(70, false, window);
  // False is spelled out as --unmute and --windowed instead of being left out, so the reader sees
  // a choice that was made. The position -20,40 begins with a minus sign and must still be read as
  // a value, not as an option.
  EXPECT_EQ(passOn, (std::vector<std::string>{"--volume", "70", "--unmute", "--windowed", "--window-size", "1024x768",
                                              "--window-position", "-20,40"}));
  const host::CommandLine next = parse(passOn);
  ASSERT_TRUE(next.run) << next.error;
  EXPECT_EQ(next.options.volumePercent, 70);
  EXPECT_FALSE(next.options.fullscreen);
  // --windowed counts as given although fullscreen is false.
  EXPECT_TRUE(next.options.fullscreenGiven);
  EXPECT_EQ(next.options.windowWidth, 1024);
  EXPECT_EQ(next.options.windowHeight, 768);
  EXPECT_EQ(next.options.windowPosition, (std::pair{-20, 40}));
  const host::CommandLine plain = parse({});
  ASSERT_TRUE(plain.run);
  // Without --time the clock starts at hour 12.
  EXPECT_EQ(plain.options.startTime.hours, 12);
}

// The companion tells on in the same narration: it adds to the game's file,
// writes to standard output as the game did, and speaks when the game did.
TEST(CommandLine, TheNarrationIsPassedOnToTheCompanion) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> passedOn;
  };
  // Only a named file brings --append-logs with it. A dash stands for standard output, where there
  // is no file to add to.
  const Case cases[] = {
      {{"--narration", "told.txt"}, {"--narration", "told.txt", "--append-logs"}},
      {{"--narration", "-", "--speak"}, {"--narration", "-", "--speak"}},
      {{"--speak"}, {"--speak"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const host::CommandLine line = parse(c.words);
    ASSERT_TRUE(line.run) << line.error;
    EXPECT_EQ(host::narrationPassOn(line.options), c.passedOn);
    const host::CommandLine companion = parse(c.passedOn);
    ASSERT_TRUE(companion.run) << companion.error;
    EXPECT_EQ(companion.options.narrationPath, line.options.narrationPath);
    EXPECT_EQ(companion.options.speak, line.options.speak);
    // True for told.txt, false for the dash and for no narration at all.
    EXPECT_EQ(companion.options.appendNarration,
              !line.options.narrationPath.empty() && line.options.narrationPath != "-");
  }
  const host::CommandLine headless = parse({"--headless", "--narration", "told.txt"});
  ASSERT_TRUE(headless.run) << headless.error;
  // In a headless run the flag travels in passOn itself; its place in the list is left open.
  EXPECT_NE(std::find(headless.options.passOn.begin(), headless.options.passOn.end(), "--append-logs"),
            headless.options.passOn.end());
}

TEST(CommandLine, WindowSizesFromTheSmallestToTheLargestAreTaken) {
  struct Case {
    const char* size;
    int width;
    int height;
  };
  // Both ends of each range are allowed, and width and height are judged separately: 320x16384
  // passes, however narrow. The refused neighbours, such as 319x240 and 16385x240, are among the
  // bad options above.
  for (const Case& c : {Case{"320x240", 320, 240}, Case{"400x300", 400, 300}, Case{"320x16384", 320, 16384},
                        Case{"16384x240", 16384, 240}}) {
    const host::CommandLine line = parse({"--window-size", c.size});
    ASSERT_TRUE(line.run) << c.size << ": " << line.error;
    EXPECT_EQ(line.options.windowWidth, c.width) << c.size;
    EXPECT_EQ(line.options.windowHeight, c.height) << c.size;
  }
}

TEST(CommandLine, MuteAndUnmuteAreGivenOrLeftToTheSettings) {
  const host::CommandLine open = parse({});
  ASSERT_TRUE(open.run);
  // Three states need two flags: mute is false both when nothing was said and after --unmute, and
  // only muteGiven tells these apart.
  EXPECT_FALSE(open.options.muteGiven);
  const host::CommandLine muted = parse({"--mute"});
  ASSERT_TRUE(muted.run);
  EXPECT_TRUE(muted.options.mute);
  EXPECT_TRUE(muted.options.muteGiven);
  const host::CommandLine unmuted = parse({"--unmute"});
  ASSERT_TRUE(unmuted.run);
  EXPECT_FALSE(unmuted.options.mute);
  EXPECT_TRUE(unmuted.options.muteGiven);
}

// Whatever state the window is in at the hand-off, the companion takes the
// options it is handed; what is within the window rule comes back the same,
// and a size or a place beyond it is left for the companion to choose.
TEST(CommandLine, TheCompanionTakesEveryStateHandedOver) {
  using host::WindowPlace;
  struct Case {
    WindowPlace window;
    bool mute;
    WindowPlace expected;  // as the companion reads it
  };
  // Size and place are dropped independently, but a size goes as a whole: 320x239 comes back as
  // 0x0 although its width is fine, while 32768x24576 at 5,6 loses its size and keeps its place.
  const Case cases[] = {
      {WindowPlace{false, 320, 240, std::pair{0, 0}}, false, WindowPlace{false, 320, 240, std::pair{0, 0}}},
      {WindowPlace{true, 400, 300, std::nullopt}, true, WindowPlace{true, 400, 300, std::nullopt}},
      {WindowPlace{false, 16384, 16384, std::pair{-16384, 16384}}, false,
       WindowPlace{false, 16384, 16384, std::pair{-16384, 16384}}},
      // Not known, or beyond the rule (a tiny or a huge desktop's default,
      // a place far off): left out.
      {WindowPlace{false, 0, 0, std::nullopt}, false, WindowPlace{false, 0, 0, std::nullopt}},
      {WindowPlace{false, 319, 240, std::pair{16385, 0}}, false, WindowPlace{false, 0, 0, std::nullopt}},
      {WindowPlace{true, 320, 239, std::pair{0, -16385}}, true, WindowPlace{true, 0, 0, std::nullopt}},
      {WindowPlace{false, 32768, 24576, std::pair{5, 6}}, false, WindowPlace{false, 0, 0, std::pair{5, 6}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> passOn = host::windowPassOn(55, c.mute, c.window);
    // The joined words serve only to show, when a check fails, what was handed over.
    std::string words;
    for (const std::string& word : passOn) words += word + " ";
    SCOPED_TRACE(words);
    const host::CommandLine line = parse(passOn);
    ASSERT_TRUE(line.run) << line.error;
    const host::HostOptions& options = line.options;
    EXPECT_EQ(options.volumePercent, 55);
    EXPECT_EQ(options.mute, c.mute);
    EXPECT_TRUE(options.muteGiven);
    EXPECT_EQ((WindowPlace{options.fullscreen, options.windowWidth, options.windowHeight, options.windowPosition}),
              c.expected);
  }
}

// The parser, --help and --list-options all come from the one table.
TEST(CommandLine, EveryOptionOfTheTableIsParsedHelpedAndListed) {
  const std::string help = parse({"--help"}).output;
  const host::CommandLine listed = parse({"--list-options"});
  EXPECT_FALSE(listed.run);
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.output, host::optionListText());
  for (const host::OptionEntry& entry : host::optionTable()) {
    const std::string names(entry.names);
    // With a single name there is no space, so rfind gives npos; adding 1 wraps to 0 and the whole
    // string is taken.
    const std::string name = names.substr(names.rfind(' ') + 1);  // the long name
    SCOPED_TRACE(name);
    const std::string argument(entry.argument);
    // An entry without a text is still parsed, but help and list must both leave it out.
    const bool hidden = entry.text.empty();
    const std::string head = names + (argument.empty() ? "" : " " + argument);
    // The newline and indent before and the space after keep one option from matching inside
    // another. Comparing with !hidden checks both directions: shown when it should be, absent when
    // not.
    EXPECT_EQ(help.find("\n  " + head + " ") != std::string::npos, !hidden) << help;
    const std::string line = name + (argument.empty() ? "" : " " + argument);
    // The newline put in front lets the first line of the list match like the others.
    EXPECT_EQ(("\n" + listed.output).find("\n" + line + "\n") != std::string::npos, !hidden) << listed.output;
    if (!argument.empty()) {
      // With --headless present, its absence cannot be the complaint, which leaves the missing
      // value to be named.
      const host::CommandLine bare = parse({"--headless", name});
      EXPECT_EQ(bare.exitStatus, 2);
      EXPECT_NE(bare.error.find(name + " needs a value: " + argument), std::string::npos) << bare.error;
    }
    std::vector<std::string> words{name};
    // Any word will do as the value. Many options refuse x, so the checks below look only at
    // whether --headless is asked for, not at whether the parse succeeds.
    if (!argument.empty()) words.push_back("x");
    const host::CommandLine windowed = parse(words);
    if (entry.headlessOnly) {
      EXPECT_NE(windowed.error.find(name + " needs --headless"), std::string::npos) << windowed.error;
    } else {
      // Other errors are allowed here. --append-logs alone, for example, fails with "needs
      // --narration FILE or --headless", which does not contain the text searched for.
      EXPECT_EQ(windowed.error.find("needs --headless"), std::string::npos) << windowed.error;
    }
  }
}

}  // namespace
