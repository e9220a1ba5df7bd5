// SPDX-License-Identifier: MIT
// The window's narration file and its query answers: each message a line,
// the answers written too but never taken for the game's last message, the
// keys answer naming the controller's buttons while one is connected, and
// nothing at all while the narration is off.
#include "host/sdl/window_narration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace host::sdl {
namespace {

// Drives WindowNarration through its calls and compares the file it writes, line by line, with the
// expected text. A narration is opened first, then fed messages, status, queries and controller
// changes, and closed before its file is read, so that all its lines have been written out. The
// last tests cover a narration that is off and a file that can't be made.
std::string lines(const std::filesystem::path& path) {
  // A file that is missing gives an empty string, so it fails the comparison instead of stopping
  // the test.
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(WindowNarrationTest, AnswersAreWrittenButTheLastMessageStaysTheGames) {
  const auto path = std::filesystem::temp_directory_path() / "periwoxs-window-narration-test.txt";
  WindowNarration narration;
  std::string error;
  ASSERT_TRUE(narration.open(path.string(), false, error)) << error;
  EXPECT_TRUE(narration.active());
  // Asked before any message, this gets a line of its own, \"Nothing has been said yet.\"
  narration.answer(NarrationQuery::repeat);
  narration.narrate("Player 1's turn.", Urgency::event);
  narration.setStatus({"Player 1 is on square 4.", "A key stops the die.", Prompt::die});
  EXPECT_EQ(narration.prompt(), Prompt::die);
  narration.answer(NarrationQuery::where);
  // The where answer was the last line written, but repeat gives \"Player 1's turn.\", and asking
  // twice gives the same again.
  narration.answer(NarrationQuery::repeat);
  narration.answer(NarrationQuery::repeat);
  narration.answer(NarrationQuery::keys);
  narration.padConnection("Pad", true, true);
  // The same query as before the controller came, now with the controller's help for the current
  // prompt after the key help.
  narration.answer(NarrationQuery::keys);
  narration.padConnection("Pad", false, false);
  ASSERT_TRUE(narration.close(error)) << error;
  EXPECT_EQ(lines(path),
            "Nothing has been said yet.\n"
            "Player 1's turn.\n"
            "Player 1 is on square 4.\n"
            "Player 1's turn.\n"
            "Player 1's turn.\n"
            "A key stops the die.\n"
            "Game controller connected: Pad. The left shoulder button tells what to press.\n"
            "A key stops the die. " +
                padHelp(Prompt::die) +
                "\n"
                "Game controller unplugged: Pad.\n");
  std::filesystem::remove(path);
}

TEST(WindowNarrationTest, TheQueryKeysAreNamedOnceAfterTheFirstMessage) {
  const auto path = std::filesystem::temp_directory_path() / "periwoxs-window-announce-test.txt";
  WindowNarration narration;
  std::string error;
  ASSERT_TRUE(narration.open(path.string(), false, error)) << error;
  // The text waits for the first message and follows it, once. It does not come back after the
  // second.
  narration.announceAfterFirst("F1 tells what to press.");
  narration.narrate("Off to Periwox's House.", Urgency::event);
  narration.narrate("The title song plays.", Urgency::hint);
  // A hint counts as the last message too, so the title song line is repeated.
  narration.answer(NarrationQuery::repeat);
  ASSERT_TRUE(narration.close(error)) << error;
  EXPECT_EQ(lines(path),
            "Off to Periwox's House.\nF1 tells what to press.\nThe title song plays.\nThe title song plays.\n");
  std::filesystem::remove(path);
}

TEST(WindowNarrationTest, OffItSaysNothingButStillKnowsThePrompt) {
  WindowNarration narration;
  std::string error;
  ASSERT_TRUE(narration.open("", false, error));
  EXPECT_FALSE(narration.active());
  // The prompt is stored even though nothing is written.
  narration.setStatus({"", "", Prompt::playAgain});
  EXPECT_EQ(narration.prompt(), Prompt::playAgain);
}

TEST(WindowNarrationTest, AFileThatCannotBeMadeIsNamed) {
  WindowNarration narration;
  std::string error;
  EXPECT_FALSE(narration.open("/nonexistent-folder/narration.txt", false, error));
  EXPECT_NE(error.find("/nonexistent-folder/narration.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace host::sdl
