// SPDX-License-Identifier: MIT
// The end of a game: the winner's message and tune, the play-again answers,
// another game on the same settings, and the hand-off to the companion.
#include <gtest/gtest.h>

#include "game_harness.h"

namespace {

using game::Step;
using game_test::Harness;
using game_test::pageShowsText;

TEST(GameEnd, WinnerMessages) {
  struct Case {
    float position1, position2;
    const char* mode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {100, 40, "1", "  PLAYER 1 IS VISITING QUILLOBY !!! PLAY AGAIN? (Y/N) "},
      {100, 100, "2", "  PLAYER 1 IS VISITING QUILLOBY !!! PLAY AGAIN? (Y/N) "},
      {40, 100, "2", "  PLAYER 2 IS VISITING QUILLOBY !!! PLAY AGAIN? (Y/N)   "},
      {40, 100, "1", " THE COMPUTER IS VISITING QUILLOBY??? PLAY AGAIN? (Y/N)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Harness h;
    h.game.state.playerMode = c.mode;
    h.toGraphicsPage();
    h.console.setColor(11);
    h.game.state.position1 = c.position1;
    h.game.state.position2 = c.position2;
    h.console.playMusic("t240l6");  // the settings the last title tune leaves
    EXPECT_EQ(game::player1Turn(h.game), Step::announceWinner);
    EXPECT_EQ(game::announceWinner(h.game), Step::playAgainWait);
    const console::Screen& screen = h.console.display();
    EXPECT_TRUE(pageShowsText(screen, 25, 24, c.message, 11));
    EXPECT_TRUE(pageShowsText(screen, 24, 44, std::string(26, ' '), 11));
    // The longest ends in column 80 without scrolling the screen.
    EXPECT_EQ(screen.state().cursorRow, 25);
    EXPECT_EQ(screen.state().cursorColumn, 24 + static_cast<int>(c.message.size()));
    // "CDEF GFED C" with the settings left by the tunes before it.
    const std::vector<std::uint16_t> notes = {1139, 1015, 904, 854, 760, 854, 904, 1015, 1139};
    std::vector<std::uint16_t> sounded;
    for (const game_test::Played& p : h.playedSound()) {
      if (p.counted) {
        EXPECT_EQ(p.ticks, 85);
        sounded.push_back(p.divisor);
      }
    }
    EXPECT_EQ(sounded, notes);
  }
}

TEST(GameEnd, PlayAgainTakesOnlyTheFourAnswers) {
  struct Case {
    std::vector<host::BiosKey> keys;
    Step next;
    std::size_t keysLeft;
  };
  const std::vector<Case> cases = {
      {{{'Y', 0}}, Step::newGame, 0},
      {{{'y', 0}, {'x', 0}}, Step::newGame, 1},
      {{{'N', 0}}, Step::handOff, 0},
      {{{'a', 0}, {13, 0}, {0, 59}, {27, 0}, {'n', 0}, {'y', 0}}, Step::handOff, 1},
  };
  for (const Case& c : cases) {
    Harness h;
    h.toGraphicsPage();
    h.host.mouseReading.buttons = 1;  // buttons do nothing here
    h.host.keys.assign(c.keys.begin(), c.keys.end());
    EXPECT_EQ(game::playAgainWait(h.game), c.next);
    EXPECT_EQ(h.host.keys.size(), c.keysLeft);
  }
}

TEST(GameEnd, AnotherGameKeepsTheModeAndColour11AndStartsFresh) {
  Harness h(1000);
  h.game.state.playerMode = "2";
  h.toGraphicsPage();
  EXPECT_TRUE(pageShowsText(h.console.display(), 2, 6, "100", 15));  // first game: numbers in 15
  h.game.state.position1 = 100;
  h.game.state.position2 = 60;
  h.game.state.die = 4;
  h.console.setColor(11);
  h.typeKey('y');
  h.typeKey('q');  // typed ahead: it stops the first die of the new game at once
  EXPECT_EQ(h.runUntil(Step::player1Turn, Step::newGame),
            (std::vector<std::string>{"player1Turn", "announceWinner", "playAgainWait"}));
  EXPECT_EQ(game::enterStep(h.game, Step::newGame), Step::player1Turn);
  EXPECT_EQ(h.game.state.playerMode, "2");
  EXPECT_EQ(h.game.state.lastKey, "y");
  EXPECT_EQ(h.game.state.position1, 0.0f);
  EXPECT_EQ(h.game.state.position2, 0.0f);
  EXPECT_EQ(h.game.state.die, 0.0f);
  EXPECT_EQ(h.console.display().state().textColour, 11);
  EXPECT_TRUE(pageShowsText(h.console.display(), 2, 6, "100", 11));
  // The winner's text is gone: the page was cleared before the board.
  EXPECT_FALSE(pageShowsText(h.console.display(), 25, 24, "  PLAYER 1 IS VISITING", 11));
  EXPECT_EQ(h.runUntil(Step::player1Turn, Step::player2Turn),
            (std::vector<std::string>{"player1Turn", "rollPlayer1Die", "player1Move"}));
  EXPECT_EQ(h.game.state.lastKey, "q");
  EXPECT_TRUE(pageShowsText(h.console.display(), 25, 40, ">>>>>>>>>>", 11));
}

TEST(GameEnd, HandOffStartsTheCompanionOrReportsItMissing) {
  for (bool present : {true, false}) {
    game_test::ClockedHost host;
    if (present) host.setFile("CREDIT.EXE", "companion");
    host.onEmptyKeyPoll = [&host, n = 0]() mutable {  // a key for the error report's wait
      if (++n % 2 == 1) host.typeChar(' ');
    };
    const host::Ending ending = console::runProgram(host, {}, [](console::Console& console) {
      game::Game game{console, game::GameState{}, {}};
      game::enterStep(game, Step::handOff);
    });
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(ending.execProgram, present ? "CREDIT.EXE" : "");
    const bool reported = host.warnings.size() == 2 && host.warnings[0].starts_with("CREDIT.EXE is not in /fake;") &&
                          host.warnings[1].starts_with("File not found");
    EXPECT_EQ(reported, !present);
  }
}

}  // namespace
