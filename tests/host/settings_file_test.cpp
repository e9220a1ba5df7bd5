// SPDX-License-Identifier: MIT
// The window host's settings between runs: read leniently, written whole.
#include "host/common/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/headless_fixture.h"

namespace {

using host::Settings;

// Covers the settings from finding the file to using it: settingsPath picks the place,
// formatSettings and parseSettings turn a Settings into text and back, saveSettings and
// loadSettings do the same with a file, and applySettings fills in the host options the command
// line left open. Parsing has no way to fail: a value it can't take leaves the default. Options
// with a Given flag keep their value when the flag is set.
TEST(SettingsFile, PathFollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(host::settingsPath("/x/conf", "/home/p"), "/x/conf/periwoxs/settings");
  EXPECT_EQ(host::settingsPath(nullptr, "/home/p"), "/home/p/.config/periwoxs/settings");
  // A relative config folder is passed over as if it were not set, and the home folder is used.
  EXPECT_EQ(host::settingsPath("relative", "/home/p"), "/home/p/.config/periwoxs/settings");
  // With no absolute folder to build on, the path is empty.
  EXPECT_EQ(host::settingsPath("", nullptr), "");
  EXPECT_EQ(host::settingsPath(nullptr, "not/absolute"), "");
}

TEST(SettingsFile, WhatItWritesReadsBackTheSame) {
  Settings settings;
  // A negative place, as for a window partly off the screen to the left, has to keep its sign.
  settings.window = host::WindowPlace{true, 1024, 768, std::pair{-30, 12}};
  settings.volumePercent = 35;
  EXPECT_EQ(host::parseSettings(host::formatSettings(settings)), settings);
  EXPECT_EQ(host::parseSettings(host::formatSettings(Settings{})), Settings{});
}

TEST(SettingsFile, MuteIsKeptLikeTheVolume) {
  Settings muted;
  muted.mute = true;
  EXPECT_EQ(host::parseSettings(host::formatSettings(muted)), muted);
  EXPECT_TRUE(host::parseSettings("mute=1\n").mute);

  host::HostOptions open;  // neither --mute nor --unmute
  host::applySettings(muted, open);
  EXPECT_TRUE(open.mute);
  host::HostOptions unmuted;  // --unmute
  // mute itself stays false here; muteGiven alone keeps the saved mute from being applied.
  unmuted.muteGiven = true;
  host::applySettings(muted, unmuted);
  EXPECT_FALSE(unmuted.mute);
  host::HostOptions given;  // --mute over settings that are not muted
  given.mute = true;
  given.muteGiven = true;
  host::applySettings(Settings{}, given);
  EXPECT_TRUE(given.mute);
}

TEST(SettingsFile, TheSpeechAndTheControllersLayoutAreKeptLikeTheVolume) {
  Settings kept;
  kept.speak = true;
  kept.speechRate = -20;
  kept.swapFaceButtons = true;
  EXPECT_EQ(host::parseSettings(host::formatSettings(kept)), kept);
  // Both values are just past what is taken, 101 for the rate and 2 for a yes or no, so each
  // leaves its default and is not clamped.
  EXPECT_EQ(host::parseSettings("speech_rate=101\nspeak=2\n"), Settings{});

  host::HostOptions open;  // none of their options
  host::applySettings(kept, open);
  EXPECT_TRUE(open.speak);
  EXPECT_EQ(open.speechRate, -20);
  EXPECT_TRUE(open.swapFaceButtons);
  host::HostOptions given;  // --no-speak --speech-rate 10 --face-buttons xbox
  // The flags mark all three as chosen, so speak and swapFaceButtons stay at their false defaults
  // although the settings have them true.
  given.speakGiven = given.speechRateGiven = given.faceButtonsGiven = true;
  given.speechRate = 10;
  host::applySettings(kept, given);
  EXPECT_FALSE(given.speak);
  EXPECT_EQ(given.speechRate, 10);
  EXPECT_FALSE(given.swapFaceButtons);
}

// Only a size or a place the window rule takes is written: whatever is
// written reads back, and a state beyond the rule is not kept.
TEST(SettingsFile, WrittenOnlyByTheWindowRule) {
  Settings beyond;
  // 319 is one below the smallest width and 16385 one above the largest place. The height of 240
  // and the y of 0 would do alone, but each pair is dropped as a whole.
  beyond.window = host::WindowPlace{false, 319, 240, std::pair{16385, 0}};
  const std::string text = host::formatSettings(beyond);
  EXPECT_EQ(text.find("width="), std::string::npos) << text;
  EXPECT_EQ(text.find("x="), std::string::npos) << text;
  EXPECT_EQ(host::parseSettings(text), Settings{});
  Settings smallest;
  // The limits themselves are still taken, on both sides of zero for the place.
  smallest.window = host::WindowPlace{false, 320, 240, std::pair{-16384, 16384}};
  EXPECT_EQ(host::parseSettings(host::formatSettings(smallest)), smallest);
}

TEST(SettingsFile, NonsenseGivesTheDefaultsForWhatItWouldHaveSaid) {
  struct Case {
    const char* text;
    Settings expected;
  };
  // Expected from the last case below: spaces and carriage returns around keys and values are
  // ignored, and comments and unknown keys are skipped.
  Settings sized;
  sized.window.width = 800;
  sized.window.height = 600;
  Settings smallest;
  smallest.window.width = 320;
  smallest.window.height = 240;
  // Each case parses on its own. A height of 99999999999 doesn't fit 32 bits and must give the
  // default, not a wrapped number.
  const std::vector<Case> cases = {
      {"", Settings{}},
      {"\x01\xff garbage \n=\n==\nvolume\n", Settings{}},
      {"volume=loud\nfullscreen=2\nwidth=-5\nheight=99999999999\n", Settings{}},
      {"width=800\n", Settings{}},              // half a size
      {"x=10\n", Settings{}},                   // half a place
      {"width=100\nheight=100\n", Settings{}},  // below the smallest window
      // The window rule: from 320x240 to 16384x16384.
      {"width=319\nheight=240\n", Settings{}},
      {"width=320\nheight=239\n", Settings{}},
      {"width=320\nheight=240\n", smallest},
      {"width=16385\nheight=240\n", Settings{}},
      {"x=16385\ny=0\n", Settings{}},
      {"mute=2\nmute=yes\n", Settings{}},
      {" width = 800 \r\nheight=600\r\n# a comment\nunknown=1\n", sized},
  };
  for (const Case& c : cases) {
    // Adds the case's text to a failure message, since the loop checks them all with one line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(host::parseSettings(c.text), c.expected);
  }
}

TEST(SettingsFile, SavedWholeIntoAFolderMadeForItAndReadBack) {
  headless_test::ScratchFolder folder("settings");
  // Neither folder in this path exists yet; saving has to make both.
  const std::string path = (folder / "conf/periwoxs/settings").string();
  EXPECT_EQ(host::loadSettings(path), Settings{});  // missing: the defaults
  Settings settings;
  settings.window = host::WindowPlace{false, 900, 700, std::pair{5, 6}};
  settings.volumePercent = 60;
  std::string error;
  ASSERT_TRUE(host::saveSettings(path, settings, error)) << error;
  EXPECT_EQ(host::loadSettings(path), settings);
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "conf/periwoxs")) ++files;
  EXPECT_EQ(files, 1);

  // A file far too big to be settings counts as none.
  std::ofstream(path) << std::string(100000, '#') << "\nvolume=5\n";
  // Read as usual, the long first line would be a comment and volume=5 would count, so getting the
  // defaults shows that the whole file was refused.
  EXPECT_EQ(host::loadSettings(path), Settings{});

  // A folder that cannot be made: refused with a reason, nothing written.
  std::ofstream(folder / "plain") << "x";
  // \"plain\" is an ordinary file, so no folder can be made beneath it, and the error has to name
  // it.
  EXPECT_FALSE(host::saveSettings((folder / "plain/periwoxs/settings").string(), settings, error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

TEST(SettingsFile, TheCommandLineWinsOverTheSettings) {
  Settings settings;
  settings.window = host::WindowPlace{true, 900, 700, std::pair{5, 6}};
  settings.volumePercent = 60;

  host::HostOptions open;
  host::applySettings(settings, open);
  EXPECT_TRUE(open.fullscreen);
  EXPECT_EQ(open.windowWidth, 900);
  EXPECT_EQ(open.windowHeight, 700);
  EXPECT_EQ(open.windowPosition, (std::pair{5, 6}));
  EXPECT_EQ(open.volumePercent, 60);

  host::HostOptions given;
  given.fullscreenGiven = true;  // --windowed
  // The size and place have no flag set here: a value in the options is enough to keep the saved
  // one out.
  given.windowWidth = 640;
  given.windowHeight = 480;
  // A place of 0, 0 is a real choice and must not be taken for one left open, or the saved 5, 6
  // would replace it.
  given.windowPosition = std::pair{0, 0};
  given.volumePercent = 20;
  given.volumeGiven = true;
  host::applySettings(settings, given);
  EXPECT_FALSE(given.fullscreen);
  EXPECT_EQ(given.windowWidth, 640);
  EXPECT_EQ(given.windowPosition, (std::pair{0, 0}));
  EXPECT_EQ(given.volumePercent, 20);
}

}  // namespace
