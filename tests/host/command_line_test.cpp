// SPDX-License-Identifier: MIT
#include "host/common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

host::CommandLine parse(std::vector<std::string> words) {
  std::vector<const char*> argv{"periwoxs"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), "periwoxs");
}

TEST(CommandLine, BadOptionsAreNamedAndGiveStatusTwo) {
  struct Case {
    std::vector<std::string> words;
    std::string named;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--time", "25:00:00.00"}, "--time"},
      {{"--headless", "--time", "12:00"}, "--time"},
      {{"--headless", "--time", "12:00:00.5"}, "--time"},
      {{"--volume", "101"}, "--volume"},
      {{"--volume", "loud"}, "--volume"},
      {{"--headless", "--script"}, "--script"},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--trace", "t.txt"}, "--trace needs --headless"},
      {{"--headless", "--script", ""}, "--script needs a name"},
      {{"extra"}, "extra"},
      {{"--volume", "abc"}, "--volume: 'abc' is not a whole number from 0 to 100"},
      {{"--volume", "50%"}, "--volume: '50%' is not a whole number"},
      {{"--window-size", "100x100"}, "--window-size: '100x100' is not a size"},
      {{"--window-size", "big"}, "--window-size: 'big'"},
      {{"--window-position", "10"}, "--window-position: '10' is not a place X,Y"},
      {{"--fullscreen", "--windowed"}, "exclude each other"},
      {{"--wav"}, "--wav needs a value: FILE"},
      {{"--volume"}, "--volume needs a value: 0..100"},
  };
  for (const Case& c : cases) {
    const host::CommandLine line = parse(c.words);
    EXPECT_FALSE(line.run) << c.named;
    EXPECT_EQ(line.exitStatus, 2) << c.named;
    EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
    // One line, starting with the program's name.
    EXPECT_EQ(line.error.rfind("periwoxs: ", 0), 0u) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
  }
}

TEST(CommandLine, VersionNamesTheProgram) {
  const host::CommandLine line = parse({"--version"});
  EXPECT_FALSE(line.run);
  EXPECT_EQ(line.exitStatus, 0);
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
    EXPECT_EQ(line.output.find(std::string("0..100") + note), std::string::npos) << note;
  }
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
  EXPECT_EQ(options.passOn,
            (std::vector<std::string>{"--headless", "--script", "game.txt", "--time", "09:05:07.25", "--snapshot-dir",
                                      "shots", "--trace", "t.txt", "--sound-log", "s.log", "--append-logs"}));
  // What is passed on reads back as the same options.
  const host::CommandLine again = parse(options.passOn);
  ASSERT_TRUE(again.run) << again.error;
  EXPECT_TRUE(again.appendLogs);
  EXPECT_EQ(again.options.passOn, options.passOn);
}

TEST(CommandLine, WindowOptionsArePassedOn) {
  const host::CommandLine line = parse({"--volume", "40", "--mute", "--fullscreen"});
  ASSERT_TRUE(line.run) << line.error;
  EXPECT_FALSE(line.options.headless);
  EXPECT_EQ(line.options.volumePercent, 40);
  EXPECT_EQ(line.options.passOn, (std::vector<std::string>{"--volume", "40", "--mute", "--fullscreen"}));
  EXPECT_TRUE(line.options.volumeGiven);
  EXPECT_TRUE(line.options.fullscreenGiven);

  // The window as it stands at the hand-off reads back as the same window.
  const host::WindowPlace window{false, 1024, 768, std::pair{-20, 40}};
  const std::vector<std::string> passOn = host::windowPassOn(70, false, window);
  EXPECT_EQ(passOn, (std::vector<std::string>{"--volume", "70", "--windowed", "--window-size", "1024x768",
                                              "--window-position", "-20,40"}));
  const host::CommandLine next = parse(passOn);
  ASSERT_TRUE(next.run) << next.error;
  EXPECT_EQ(next.options.volumePercent, 70);
  EXPECT_FALSE(next.options.fullscreen);
  EXPECT_TRUE(next.options.fullscreenGiven);
  EXPECT_EQ(next.options.windowWidth, 1024);
  EXPECT_EQ(next.options.windowHeight, 768);
  EXPECT_EQ(next.options.windowPosition, (std::pair{-20, 40}));
  const host::CommandLine plain = parse({});
  ASSERT_TRUE(plain.run);
  EXPECT_EQ(plain.options.startTime.hours, 12);
}

TEST(CommandLine, WindowSizeRunsFromTheSmallestWindowToTheLargestSide) {
  struct Case {
    std::string size;
    bool taken;
  };
  const Case cases[] = {
      {"320x240", true},    {"319x240", false},   {"320x239", false}, {"16384x16384", true},
      {"16385x240", false}, {"320x16385", false}, {"1280x960", true}, {"0x0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const host::CommandLine line = parse({"--window-size", c.size});
    EXPECT_EQ(line.run, c.taken) << line.error;
    if (c.taken) {
      EXPECT_EQ(std::to_string(line.options.windowWidth) + "x" + std::to_string(line.options.windowHeight), c.size);
    } else {
      EXPECT_NE(line.error.find("from 320x240 to 16384x16384"), std::string::npos) << line.error;
    }
  }
}

}  // namespace
