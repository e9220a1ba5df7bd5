// SPDX-License-Identifier: MIT
// The twelve title tunes as the player plays them: every entry of every tune,
// played one tune after another on the sound service (so each tune starts
// from the settings the one before left), against a stored log that was
// checked note by note against the tune texts. It does not depend on how long
// the title waits between tunes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/title_screen.h"
#include "console/sound_test_support.h"

namespace {

using sound_testing::PlayerEvent;
using sound_testing::SoundUnderTest;

// One line per entry: the tune's number, "tone", "gap" or "rest", the entry's
// length in player ticks and its divisor of the timer clock.
std::string playedTunes() {
  SoundUnderTest s;
  s.sound.playMusic("MB");
  std::ostringstream out;
  int number = 0;
  for (const std::string_view tune : board::titleTunes) {
    ++number;
    s.log.events.clear();
    s.sound.playMusic(tune);
    s.runUntilQuiet();
    for (const console::ToneEntry& entry : s.log.played()) {
      const char* kind = !entry.counted ? "gap" : entry.divisor == 18 ? "rest" : "tone";
      out << number << ' ' << kind << ' ' << entry.ticks << ' ' << entry.divisor << '\n';
    }
  }
  return out.str();
}

std::string storedLog() {
  std::ifstream in(std::string(PERIWOXS_SOURCE_DIR) + "/tests/board/golden/title_tunes.log");
  std::string line, lines;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') lines += line + '\n';
  }
  return lines;
}

TEST(TitleTunes, PlayEveryNoteAsWritten) {
  const std::string expected = storedLog();
  ASSERT_FALSE(expected.empty()) << "no stored log";
  const std::string actual = playedTunes();
  if (actual != expected) {
    std::ofstream("title_tunes.actual.log") << actual;
    ADD_FAILURE() << "the tunes differ from tests/board/golden/title_tunes.log; "
                     "what was played is in title_tunes.actual.log of the test folder";
  }
  // Line by line, so the first differing entry is named.
  std::istringstream playedLines(actual), storedLines(expected);
  std::string played, stored;
  for (int entry = 1; std::getline(storedLines, stored); ++entry) {
    if (!std::getline(playedLines, played)) played = "(nothing)";
    if (played != stored) {
      EXPECT_EQ(played, stored) << "entry " << entry << " (tune, kind, ticks, divisor)";
      break;
    }
  }
}

}  // namespace
