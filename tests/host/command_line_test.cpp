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
  };
  for (const Case& c : cases) {
    const host::CommandLine line = parse(c.words);
    EXPECT_FALSE(line.run) << c.named;
    EXPECT_EQ(line.exitStatus, 2) << c.named;
    EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
  }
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
  EXPECT_EQ(options.passOn, (std::vector<std::string>{"--headless", "--script", "game.txt", "--time", "09:05:07.25",
                                                      "--snapshot-dir", "shots", "--trace", "t.txt", "--sound-log",
                                                      "s.log", "--append-logs"}));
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
  const host::CommandLine plain = parse({});
  ASSERT_TRUE(plain.run);
  EXPECT_EQ(plain.options.startTime.hours, 12);
}

}  // namespace
