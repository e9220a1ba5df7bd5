// SPDX-License-Identifier: MIT
// The title: its lettering, the tunes started by pass, the wait a key ends,
// and the player-count prompt.
#include <gtest/gtest.h>

#include "board/big_text.h"
#include "console/font.h"
#include "game_harness.h"

namespace {

using game::Step;
using game_test::Harness;

// How many of the twelve tunes are still unread.
int tunesLeft(console::Console& console) {
  // Counting uses the tunes up: each read takes one item, and the loop ends only through the error
  // raised when none is left. Call it last in a case, once the title has run.
  int left = 0;
  try {
    for (;;) {
      console.nextDataItem();
      ++left;
    }
  } catch (const console::ServiceError& error) {
    EXPECT_EQ(error.message, "Out of DATA");
  }
  return left;
}

TEST(Title, LetteringIsTheGlyphsAsBlocksOverlappingByOneRow) {
  // At the default speed of 0 the title wait has no passes, so titleScreen returns without a key
  // or a tune.
  Harness h;
  game::titleScreen(h.game);
  const console::Screen& screen = h.console.display();
  // Each glyph pixel becomes a cell of code 219 (set) or 0, in the word's attribute.
  for (const board::TitleWord& word : board::titleWords) {
    const bool last = &word == &board::titleWords.back();
    for (std::size_t k = 0; k < word.text.size(); ++k) {
      const auto& glyph = console::glyph8x8(static_cast<std::uint8_t>(word.text[k]));
      for (int g = 0; g < (last ? 8 : 7); ++g) {  // the next word overwrites row 8
        for (int b = 0; b < 8; ++b) {
          const int code = console::glyphPixel(glyph[g], b) ? 219 : 0;
          // A cell packs the character code in the high byte and the attribute in the low byte. A
          // letter is eight cells wide, so letter k starts 8 * k columns after the word.
          EXPECT_EQ(screen.cell(word.row + g, word.column + 8 * static_cast<int>(k) + b), (code << 8) | word.attribute);
        }
      }
    }
  }
  // 27 is 1 * 16 + 11, background blue and foreground light cyan.
  EXPECT_EQ(screen.cell(1, 1), (' ' << 8) | 27);  // cleared light cyan on blue
  EXPECT_EQ(screen.cell(25, 29), ('*' << 8) | 27);
  EXPECT_EQ(screen.cell(25, 49), ('*' << 8) | 27);
  EXPECT_EQ(screen.state().textAttribute, 27);
}

TEST(Title, BigTextLeavesCursorAloneAndClipsAtTheEdge) {
  Harness h;
  const console::Screen& screen = h.console.display();
  h.console.locate(3, 7);
  board::drawBigText(h.console, "", 1, 1, 3);
  // The A fills columns 70 to 77 and the B would run from 78 to 85, past column 80; eight rows
  // from row 20 would also pass row 25.
  board::drawBigText(h.console, "AB", 20, 70, 0x0104);  // only the low byte counts
  EXPECT_EQ(screen.state().cursorRow, 3);
  EXPECT_EQ(screen.state().cursorColumn, 7);
  EXPECT_EQ(screen.cell(20, 70) & 0xFF, 4);
}

TEST(Title, TunesStartInPass1AndEvery535thPassAfterIt) {
  struct Case {
    float speed;
    std::uint64_t passes;
    int tunesStarted;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {0, 0, 0},         {-5, 0, 0},        {7, 0, 0},
      {7.8f, 1, 1},      {1000, 128, 1},    {4180, 535, 1},
      {4190, 537, 2},    {50000, 6410, 12}, {60000, 7692, 12},  // no thirteenth tune
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Harness h(c.speed);
    EXPECT_EQ(game::titleScreen(h.game), Step::askPlayerCount);
    EXPECT_EQ(h.titlePasses(), c.passes);
    EXPECT_EQ(tunesLeft(h.console), 12 - c.tunesStarted);
    EXPECT_EQ(h.game.state.lastKey, "");
  }
}

TEST(Title, AKeyEndsTheWaitAtTheEndOfItsPassWhateverTheLimit) {
  struct Case {
    float speed;
    int keyAtPoll;  // 1: waiting from the start
    int tunesStarted;
  };
  // clang-format off
  const std::vector<Case> cases = {{1000, 1, 0}, {1000, 100, 1}, {60000, 7000, 12}, {1e9f, 540, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyAtPoll);
    Harness h(c.speed);
    // The fake host calls this when a poll finds no key, which happens once in a pass, so the poll
    // number is also the pass number. The counter lives in the lambda and starts again for each
    // case.
    h.host.onEmptyKeyPoll = [&h, at = c.keyAtPoll, n = 0]() mutable {
      if (++n == at) h.typeKey('k');
    };
    // clang-format on
    game::titleScreen(h.game);
    // The pass in which the key arrives is still let go by: a key at the first poll costs one
    // pass, though it comes early enough to keep the first tune from starting.
    EXPECT_EQ(h.titlePasses(), static_cast<std::uint64_t>(c.keyAtPoll));
    EXPECT_EQ(tunesLeft(h.console), 12 - c.tunesStarted);
    EXPECT_EQ(h.game.state.lastKey, "k");
  }
}

TEST(Title, PromptTakesOnly1Or2) {
  for (const char answer : {'1', '2'}) {
    Harness h;
    for (std::uint8_t code : {std::uint8_t('3'), std::uint8_t('a'), std::uint8_t(13), std::uint8_t(27)})
      h.typeKey(code);
    // A function key arrives as code 0 with its scan code, so it must not be taken for an answer
    // either.
    h.typeKey(0, 59);  // F1
    h.typeKey(static_cast<std::uint8_t>(answer));
    h.typeKey('x');
    h.console.setColor(11, 1);
    EXPECT_EQ(game::askPlayerCount(h.game), Step::setUpGraphics);
    EXPECT_EQ(h.game.state.playerMode, std::string(1, answer));
    // Only the x typed after the answer is left: the wrong keys were read and dropped, and reading
    // stopped at the answer.
    EXPECT_EQ(h.host.keys.size(), 1u);
    const std::string prompt = "(1) OR (2) PLAYERS? _";
    for (std::size_t i = 0; i < prompt.size(); ++i) {
      EXPECT_EQ(h.console.display().cell(12, 30 + static_cast<int>(i)),
                (static_cast<std::uint8_t>(prompt[i]) << 8) | 27);
    }
    EXPECT_EQ(h.console.display().state().cursorRow, 13);
  }
}

}  // namespace
