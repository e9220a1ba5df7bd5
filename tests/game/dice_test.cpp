// SPDX-License-Identifier: MIT
// The die: its faces, the three rolling steps and what stops them.
#include <gtest/gtest.h>

#include "game/dice.h"
#include "game_harness.h"

namespace {

using game::Step;
using game_test::cellHasPip;
using game_test::Harness;

struct PipCell {
  int row;
  int column;
};
constexpr PipCell pipCells[] = {{23, 16}, {23, 20}, {24, 16}, {24, 18}, {24, 20}, {25, 16}, {25, 20}};
// Which of pipCells each face shows, in that order.
const std::vector<std::vector<bool>> facePictures = {
    {false, false, false, true, false, false, false},  // 1: centre
    {true, false, false, false, false, false, true},   // 2
    {true, false, false, true, false, false, true},    // 3
    {true, true, false, false, false, true, true},     // 4
    {true, true, false, true, false, true, true},      // 5
    {true, true, true, false, true, true, true},       // 6
};

void expectPicture(const console::Screen& screen, int face) {
  for (std::size_t i = 0; i < std::size(pipCells); ++i) {
    EXPECT_EQ(cellHasPip(screen, pipCells[i].row, pipCells[i].column), facePictures[face - 1][i])
        << "face " << face << " cell " << pipCells[i].row << "," << pipCells[i].column;
  }
}

class Dice : public testing::Test {
 protected:
  void SetUp() override {
    h.toGraphicsPage();
    h.console.setColor(11);
  }
  // Types `code` once the keyboard has been polled `polls` times empty.
  void keyAfterPolls(int polls, std::uint8_t code) {
    h.host.onEmptyKeyPoll = [this, polls, code, count = 0]() mutable {
      if (++count == polls) h.typeKey(code);
    };
  }
  Harness h{1100};  // 10 passes a face for player 1
};

TEST_F(Dice, FacesDrawnInCycleOrderShowTheirPictures) {
  // Two full cycles: every face follows the face of the value before it.
  for (int round = 0; round < 2; ++round) {
    for (int face = 1; face <= 6; ++face) {
      game::drawDieFace(h.console, face);
      game::repairDieFrame(h.console);
      expectPicture(h.console.display(), face);
    }
  }
}

TEST_F(Dice, RepairRedrawsTheBottomFrameBarInColour1) {
  game::drawDieFace(h.console, 6);  // row 25 prints clear part of the bar
  EXPECT_NE(h.console.display().pixel(127, 347), 1);
  game::repairDieFrame(h.console);
  for (int x : {100, 127, 175}) {
    for (int y : {345, 349}) EXPECT_EQ(h.console.display().pixel(x, y), 1) << x << "," << y;
  }
}

TEST_F(Dice, Player1DieContinuesFromThePreviousRollAndStopsAtAKey) {
  h.game.state.die = 5;
  keyAfterPolls(3, 'x');  // faces 6 and 1 are drawn, then the key is read
  EXPECT_EQ(game::rollPlayer1Die(h.game), Step::player1Move);
  EXPECT_EQ(h.game.state.die, 1.0f);
  EXPECT_EQ(h.game.state.lastKey, "x");
  EXPECT_EQ(h.pausePasses(), 20u);
  expectPicture(h.console.display(), 1);
}

TEST_F(Dice, WaitingKeyStopsPlayer1DieBeforeAnyFace) {
  h.typeKey(0, 59);  // F1: an extended key is a roll like any other
  EXPECT_EQ(game::rollPlayer1Die(h.game), Step::player1Move);
  EXPECT_EQ(h.game.state.die, 0.0f);
  EXPECT_EQ(h.game.state.lastKey, std::string("\0\x3B", 2));
  EXPECT_EQ(h.pausePasses(), 0u);
}

TEST_F(Dice, MouseMasksStopOnlyForOneButtonAlone) {
  struct Case {
    std::uint16_t buttons;
    bool player1Stops;  // at once, with lastKey below
    std::string lastKey;
    Step player2Next;  // when it stops player 2's die
  };
  const std::vector<Case> cases = {
      {1, true, "\r", Step::player2Move},
      {2, true, "\x1B", Step::gameOverPrompt},
      {3, false, "", Step::player2Move},
      {4, false, "", Step::player2Move},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    h.host.mouseReading.buttons = c.buttons;
    h.game.state.die = 3;
    h.resetTime();
    keyAfterPolls(2, 'k');  // stops the die when the buttons do not
    EXPECT_EQ(game::rollPlayer1Die(h.game), Step::player1Move);
    EXPECT_EQ(h.game.state.lastKey, c.player1Stops ? c.lastKey : "k");
    EXPECT_EQ(h.game.state.die, c.player1Stops ? 3.0f : 4.0f);

    keyAfterPolls(2, 'k');
    const Step next = game::rollPlayer2Die(h.game);
    EXPECT_EQ(next, c.player1Stops ? c.player2Next : Step::player2Move);
    EXPECT_EQ(h.game.state.die, c.player1Stops ? 1.0f : 2.0f);
  }
}

TEST_F(Dice, Player2DieStartsAtOneAndTestsAfterEachFace) {
  h.game.state.die = 4;
  h.typeKey('z');  // waiting: face 1 is drawn, then the key is read
  EXPECT_EQ(game::rollPlayer2Die(h.game), Step::player2Move);
  EXPECT_EQ(h.game.state.die, 1.0f);
  expectPicture(h.console.display(), 1);

  h.typeKey(27);
  EXPECT_EQ(game::rollPlayer2Die(h.game), Step::gameOverPrompt);
  EXPECT_EQ(h.game.state.die, 1.0f);

  h.game.state.speed = 1700;  // 10 passes a face
  h.resetTime();
  keyAfterPolls(7, 'q');  // faces 1 .. 6, 1, then the key after the seventh
  EXPECT_EQ(game::rollPlayer2Die(h.game), Step::player2Move);
  EXPECT_EQ(h.game.state.die, 1.0f);
  EXPECT_EQ(h.pausePasses(), 60u);
}

TEST_F(Dice, ComputerDieByTheClock) {
  struct Case {
    int startSecond;
    int hundredths;
    float roll;
    std::chrono::milliseconds elapsed;
  };
  // 2000 passes a face (120 ms); the die stops when the rounded second reads start + 3.
  h.game.state.speed = 120 * 2000;
  const std::vector<Case> cases = {
      {57, 0, 1, std::chrono::milliseconds(0)},
      {58, 0, 1, std::chrono::milliseconds(0)},
      {59, 0, 1, std::chrono::milliseconds(0)},
      // 56.00 s: faces every 120 ms until the second reads 59 (58.50 s):
      // 2500 ms is 20.8 faces, so 21 pauses, roll 21 mod 6 after 1 -> 4.
      {56, 0, 4, std::chrono::milliseconds(2520)},
      // 56.49 rounds to 56; 59 is read from 58.50, 2010 ms later.
      {56, 49, 6, std::chrono::milliseconds(2040)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startSecond * 100 + c.hundredths);
    h.host.setClock(10, 15, c.startSecond, c.hundredths);
    h.resetTime();
    EXPECT_EQ(game::rollComputerDie(h.game), Step::player2Move);
    EXPECT_EQ(h.game.state.die, c.roll);
    EXPECT_EQ(h.host.elapsed, c.elapsed);
    expectPicture(h.console.display(), static_cast<int>(c.roll));
  }
}

}  // namespace
