// SPDX-License-Identifier: MIT
// The turn cycle: who moves when, the status line, the prompt row and the
// ways out of a game.
#include <gtest/gtest.h>

#include "game_harness.h"

namespace {

using game::Step;
using game_test::Harness;
using game_test::pageShowsText;

// Runs the turn steps on a fake host whose keys, mouse and clock decide the rolls, then checks the
// order of the steps and the text on rows 24 and 25. Keys queued ahead are read by the dice in
// turn, and one that is already waiting leaves the die at its old value. start() sets the mode and
// begins a new game, so looped cases call it first.
class Turns : public testing::Test {
 protected:
  void start(const char* mode) {
    h.game.state.playerMode = mode;
    h.toGraphicsPage();
  }
  Harness h{1000};
};

TEST_F(Turns, StatusLinesAndTheColourLeftInForce) {
  start("2");
  const console::Screen& screen = h.console.display();
  game::player1Turn(h.game);
  // First turn of the run: the lead in the colour the set-up left, 15.
  EXPECT_TRUE(pageShowsText(screen, 24, 44, "PRESS ANY KEY TO STOP DIE.", 15));
  EXPECT_TRUE(pageShowsText(screen, 25, 40, ">>>>>>>>>>", 15));
  EXPECT_TRUE(pageShowsText(screen, 25, 50, "PLAYER 1'S TURN", 1));
  EXPECT_TRUE(pageShowsText(screen, 25, 65, "<<<<<<<<<<", 11));
  EXPECT_EQ(screen.state().textColour, 11);

  game::player2Turn(h.game);
  // The lead takes the colour in force, which the previous status line left at 11, not the 15 of
  // the first turn.
  EXPECT_TRUE(pageShowsText(screen, 25, 40, ">>>>>>>>>>", 11));
  EXPECT_TRUE(pageShowsText(screen, 25, 50, "PLAYER 2'S TURN", 3));
  EXPECT_TRUE(pageShowsText(screen, 24, 44, "PRESS ANY KEY TO STOP DIE.", 15));  // untouched

  game::computerTurn(h.game);
  EXPECT_TRUE(pageShowsText(screen, 25, 50, "COMPUTER'S TURN", 3));
  EXPECT_TRUE(pageShowsText(screen, 24, 44, std::string(26, ' '), 11));
  EXPECT_EQ(screen.state().textColour, 11);
}

TEST_F(Turns, TheCycleInBothModes) {
  struct Case {
    const char* mode;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"1", {"player1Turn", "rollPlayer1Die", "player1Move", "computerTurn", "rollComputerDie", "player2Move"}},
      {"2", {"player1Turn", "rollPlayer1Die", "player1Move", "player2Turn", "rollPlayer2Die", "player2Move"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    start(c.mode);
    h.host.setClock(12, 0, 57, 0);  // the computer rolls 1 at once
    h.typeKey('a');
    h.typeKey('b');
    // First and last are the same step, which works because runUntil runs one step before it
    // compares. The first key stops player 1's die; the second stops player 2's in mode 2 and is
    // drained by player2Move in mode 1.
    EXPECT_EQ(h.runUntil(Step::player1Turn, Step::player1Turn), c.steps);
  }
}

TEST_F(Turns, EscOrTheRightButtonAtEachDieGivesUp) {
  struct Case {
    const char* mode;
    bool atPlayer2;
    bool button;  // the right button rather than Esc
  };
  const std::vector<Case> cases = {
      {"1", false, false}, {"1", false, true}, {"2", false, false},
      {"2", false, true},  {"2", true, false}, {"2", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.atPlayer2 ? " player 2" : " player 1") + (c.button ? " button" : " Esc"));
    start(c.mode);
    // The previous case may have left the right button down, which would end this one too early.
    h.host.mouseReading.buttons = 0;
    h.game.state.position1 = 5;
    h.game.state.position2 = 7;
    if (c.atPlayer2) h.typeKey('a');  // player 1 rolls 0 at once
    if (c.button) {
      // Fires only once the queue is empty, so in the player 2 cases the key for player 1's die is
      // read before the button goes down.
      h.host.onEmptyKeyPoll = [&] { h.host.mouseReading.buttons = 2; };
    } else {
      h.typeKey(27);
    }
    const std::vector<std::string> steps = h.runUntil(Step::player1Turn, Step::playAgainWait);
    h.host.onEmptyKeyPoll = nullptr;
    EXPECT_EQ(steps.back(), "gameOverPrompt");
    // Player 1's Esc is acted on in player1Move, before any walking, while player 2's already ends
    // the game in the die step.
    EXPECT_EQ(steps[steps.size() - 2], c.atPlayer2 ? "rollPlayer2Die" : "player1Move");
    EXPECT_EQ(h.game.state.position1, 5.0f);
    EXPECT_EQ(h.game.state.position2, 7.0f);
    // The right button is recorded as Esc too.
    EXPECT_EQ(h.game.state.lastKey, "\x1B");
    const console::Screen& screen = h.console.display();
    // These 32 characters fill columns 40 to 71, so the closing arrows start at 72.
    EXPECT_TRUE(pageShowsText(screen, 25, 40, ">>>GAME OVER.  PLAY AGAIN? (Y/N)", 11));
    EXPECT_TRUE(pageShowsText(screen, 25, 72, "<<<", 11));
    EXPECT_TRUE(pageShowsText(screen, 24, 44, std::string(26, ' '), 11));
    h.console.clearScreen();
  }
}

TEST_F(Turns, ARefusedRollOfToken1LeavesPlayer2AnEmptyPromptRow) {
  start("2");
  h.game.state.position1 = 98;
  h.game.state.die = 3;  // a waiting key keeps the roll: 98 + 3 would pass 100
  h.typeKey('a');
  // The refusal wiped row 24 and player2Turn does not write the prompt again, so the row is still
  // blank when player 2's die is about to roll.
  EXPECT_EQ(h.runUntil(Step::player1Turn, Step::rollPlayer2Die).back(), "player2Turn");
  EXPECT_TRUE(pageShowsText(h.console.display(), 24, 44, std::string(26, ' '), 11));
  EXPECT_TRUE(pageShowsText(h.console.display(), 25, 50, "PLAYER 2'S TURN", 3));
}

}  // namespace
