// SPDX-License-Identifier: MIT
// Moves: the finishing rule, the walk with its tones, ladders and chutes, the
// win checks and the keyboard drain.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ladders.h"
#include "game/moves.h"
#include "game/tokens.h"
#include "game_harness.h"

namespace {

using game::Step;
using game::Token;
using game_test::Harness;
using game_test::pageShowsText;
using game_test::Played;

// These tests set positions and the die straight into the game state, run a single move step and
// check the step it returns, the new position, the tones sounded and the passes let go by. A
// square is looked up for a ladder or chute once the walk has ended, and a roll that would pass
// 100 is refused. The sound log and the elapsed time add up across moves, so a test that checks
// several moves clears them in between. The tone constants are timer divisors, the PC timer's
// 1193180 Hz over the pitch with the fraction cut: 1193180 / 800 = 1491.475 gives 1491.
constexpr std::uint16_t hz800 = 1491, hz600 = 1988, hz1200 = 994, hz300 = 3977;

class Moves : public testing::Test {
 protected:
  void SetUp() override { h.toGraphicsPage(); }
  // Changes the state without drawing a token, so it suits checks of positions and sounds but not
  // of the page. The last key becomes a space because player1Move gives the game up when that key
  // is Esc.
  void place(float position1, float position2, float die, std::string_view mode = "1") {
    h.game.state.position1 = position1;
    h.game.state.position2 = position2;
    h.game.state.die = die;
    h.game.state.playerMode = console::Text(mode);  // a move, not an assign: spares GCC 12 a false -Wrestrict
    h.game.state.lastKey.assign(1, ' ');
  }
  // Speed 1000 fixes the pass counts expected below: 100 for a step of the walk, 140 after player
  // 1's move, 300 and 166 for the two refusals.
  Harness h{1000};
};

TEST_F(Moves, RefusalOfARollPastTheGoal) {
  struct Case {
    Token token;
    const char* mode;
    float position;
    float die;
    std::string message;
    Step next;
  };
  // The number in the message is 100 less the position: from 97 it is 3, so a roll of 4, which
  // would reach 101, is refused.
  const std::vector<Case> cases = {
      {Token::first, "1", 97, 4, "YOU NEED A { 3 } OR LESS TO PROCEED", Step::computerTurn},
      {Token::first, "2", 99, 2, "YOU NEED A { 1 } OR LESS TO PROCEED", Step::player2Turn},
      {Token::second, "1", 99, 2, "COMPUTER NEEDS A { 1 } OR LESS TO PROCEED", Step::player1Turn},
      {Token::second, "2", 96, 5, "PLAYER 2 NEEDS A { 4 } OR LESS TO PROCEED", Step::player1Turn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    h.console.setColor(11);
    const bool first = c.token == Token::first;
    place(first ? c.position : 10, first ? 10 : c.position, c.die, c.mode);
    // Puts the prompt on row 24 so that the later check for 26 blanks proves that the refusal
    // wiped it.
    h.console.locate(24, 44);
    h.console.printText("PRESS ANY KEY TO STOP DIE.");
    bool shownDuringPause = false;
    // The message is gone again when the move returns, so it can be seen only from inside the
    // pause. Each pass overwrites the flag, which therefore tells whether the text was still there
    // at the last one.
    h.host.onPassTime = [&] { shownDuringPause = pageShowsText(h.console.display(), 23, 39, c.message, 11); };
    h.resetTime();
    h.log.entries.clear();

    const Step next = first ? game::player1Move(h.game) : game::player2Move(h.game);
    // The hook refers to a local of this loop pass and must not outlive it.
    h.host.onPassTime = nullptr;
    EXPECT_EQ(next, c.next);
    EXPECT_TRUE(shownDuringPause);
    // Exactly 300 for token 1 also shows that a refusal skips the 140 passes that follow a
    // completed move of player 1.
    EXPECT_EQ(h.pausePasses(), first ? 300u : 166u);
    EXPECT_TRUE(pageShowsText(h.console.display(), 23, 39, std::string(c.message.size(), ' '), 11));
    EXPECT_TRUE(pageShowsText(h.console.display(), 24, 44, std::string(26, ' '), 11));
    EXPECT_EQ(first ? h.game.state.position1 : h.game.state.position2, c.position);
    EXPECT_EQ(h.game.state.die, c.die);
    std::vector<Played> warning;
    for (int i = 0; i < 8; ++i) {
      warning.push_back({true, 33, hz800});
      warning.push_back({true, 33, hz600});
    }
    EXPECT_EQ(h.playedSound(), warning);
  }
}

TEST_F(Moves, WalkSoundsAToneAPauseAheadOfEachStep) {
  place(40, 40, 3);
  EXPECT_EQ(game::player1Move(h.game), Step::computerTurn);
  EXPECT_EQ(h.game.state.position1, 43.0f);
  // Three steps of 100 passes and the closing 140 make 440; token 2's move below has no closing
  // pause and takes 300.
  EXPECT_EQ(h.pausePasses(), 3 * 100u + 140u);
  EXPECT_EQ(h.playedSound(), (std::vector<Played>{{true, 33, hz1200}, {true, 33, hz1200}, {true, 33, hz1200}}));

  h.log.entries.clear();
  h.resetTime();
  // The die still holds 3 from the placement above, so token 2 also walks from 40 to 43.
  EXPECT_EQ(game::player2Move(h.game), Step::player1Turn);
  EXPECT_EQ(h.game.state.position2, 43.0f);
  EXPECT_EQ(h.pausePasses(), 3 * 100u);
  EXPECT_EQ(h.playedSound(), (std::vector<Played>{{true, 33, hz300}, {true, 33, hz300}, {true, 33, hz300}}));
}

TEST_F(Moves, RollOfZeroMovesNothing) {
  // Zero is a roll that play can produce: a key already waiting stops the die before it changes,
  // and a new game starts with the die at 0.
  place(0, 0, 0);
  EXPECT_EQ(game::player1Move(h.game), Step::computerTurn);
  EXPECT_EQ(h.game.state.position1, 0.0f);
  EXPECT_TRUE(h.playedSound().empty());
}

// The board's ladders and chutes as the game describes them, written out here
// on their own so that a wrong entry in the game's table shows.
struct Jump {
  float from, to;
  bool ladder;
};
constexpr Jump expectedJumps[] = {
    {1, 38, true},   {4, 14, true},   {9, 31, true},   {21, 42, true},  {28, 84, true},
    {36, 44, true},  {51, 67, true},  {71, 91, true},  {80, 100, true}, {62, 19, false},
    {16, 6, false},  {49, 11, false}, {47, 26, false}, {87, 24, false}, {64, 60, false},
    {56, 53, false}, {93, 73, false}, {95, 75, false}, {98, 78, false},
};

TEST(LaddersAndChutes, TableHoldsTheBoardsNineLaddersAndTenChutesInSearchOrder) {
  // Stops the test on a size mismatch, since the loop would otherwise index past the end of a
  // shorter table. Comparing by index makes a changed order fail as well.
  ASSERT_EQ(game::LaddersAndChutes.size(), std::size(expectedJumps));
  for (std::size_t i = 0; i < std::size(expectedJumps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game::LaddersAndChutes[i].from, expectedJumps[i].from);
    EXPECT_EQ(game::LaddersAndChutes[i].to, expectedJumps[i].to);
    EXPECT_EQ(game::LaddersAndChutes[i].kind == game::JumpKind::ladder, expectedJumps[i].ladder);
  }
}

TEST_F(Moves, EveryLadderAndChuteForBothTokens) {
  for (const Jump& entry : expectedJumps) {
    for (Token token : {Token::first, Token::second}) {
      SCOPED_TRACE(entry.from);
      const bool first = token == Token::first;
      // Square 1 can only be reached from 0 with a roll of 1; a roll of 2 would have to start at
      // -1. Some walks start on a jump square themselves, such as 47 on the way to 49, and must
      // not be taken down from there.
      const float die = entry.from >= 2 ? 2 : 1;
      const float before = entry.from - die;
      place(first ? before : 0, first ? 0 : before, die);
      first ? game::player1Move(h.game) : game::player2Move(h.game);
      EXPECT_EQ(first ? h.game.state.position1 : h.game.state.position2, entry.to);
      std::vector<Played> expected(static_cast<std::size_t>(die), Played{true, 33, first ? hz1200 : hz300});
      // Two longer notes follow the walk's tones, rising from 600 to 800 Hz for a ladder and
      // falling from 800 to 600 Hz for a chute.
      expected.push_back({true, 99, entry.ladder ? hz600 : hz800});
      expected.push_back({true, 99, entry.ladder ? hz800 : hz600});
      EXPECT_EQ(h.playedSound(), expected);
      h.log.entries.clear();
    }
  }
}

TEST_F(Moves, OnlyTheSquareWhereTheWalkEndsIsLookedUp) {
  struct Case {
    float from, die, to;
  };
  // Passing over 1, 4 and 9; arriving on 38, the top of a ladder.
  for (const Case& c : std::vector<Case>{{0, 3, 3}, {3, 3, 6}, {8, 2, 10}, {35, 3, 38}}) {
    place(c.from, 0, c.die);
    game::player1Move(h.game);
    EXPECT_EQ(h.game.state.position1, c.to);
  }
}

TEST_F(Moves, Token1WinsByWalkingOrByTheLadderFrom80) {
  for (float start : {94.0f, 77.0f}) {
    // 94 + 6 walks onto 100, while 77 + 3 ends on 80, whose ladder leads to 100.
    place(start, 0, start == 94 ? 6 : 3);
    EXPECT_EQ(game::player1Move(h.game), Step::announceWinner);
    EXPECT_EQ(h.game.state.position1, 100.0f);
  }
}

TEST_F(Moves, Token2WinIsFoundAtTheNextPlayer1Turn) {
  place(10, 77, 3);
  // Token 2's move returns the usual next step even on 100; player1Turn makes the check, after it
  // has already written the prompt on row 24.
  EXPECT_EQ(game::player2Move(h.game), Step::player1Turn);
  EXPECT_EQ(h.game.state.position2, 100.0f);
  EXPECT_EQ(game::player1Turn(h.game), Step::announceWinner);
  EXPECT_TRUE(pageShowsText(h.console.display(), 24, 44, "PRESS ANY KEY TO STOP DIE.", 15));
}

TEST_F(Moves, KeysTypedDuringToken2MoveAreDrainedButNotDuringToken1Move) {
  place(10, 10, 2);
  h.typeKey('a');
  h.typeKey('b');
  game::player2Move(h.game);
  EXPECT_TRUE(h.host.keys.empty());
  // The drain reads on until no key is left, and that last empty read is what stays in lastKey.
  EXPECT_EQ(h.game.state.lastKey, "");

  h.typeKey('a');
  h.game.state.lastKey = "k";
  game::player1Move(h.game);
  EXPECT_EQ(h.host.keys.size(), 1u);

  // A refusal of token 2 leaves them waiting as well.
  place(10, 99, 3);
  game::player2Move(h.game);
  EXPECT_EQ(h.host.keys.size(), 1u);
}

}  // namespace

namespace {

// After a move the page shows the token on its final square only: every
// erase of the walk and of the jump was made where the token stood.
TEST(MovesOnThePage, TheTokenEndsDrawnOnceOnItsLastSquare) {
  struct Case {
    Token token;
    float from, die, to;
  };
  const std::vector<Case> cases = {
      {Token::first, 0, 1, 38}, {Token::second, 0, 3, 3}, {Token::second, 94, 4, 78}, {Token::first, 77, 3, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // One game plays the move while the other has its token put straight on the final square, so a
    // leftover from the walk or the jump shows as a difference between the pages.
    Harness moved(100);
    moved.toGraphicsPage();
    Harness expected(100);
    expected.toGraphicsPage();
    float& position = c.token == Token::first ? moved.game.state.position1 : moved.game.state.position2;
    // Bring the token to its start square as the game would.
    game::putToken(moved.console, moved.game.state, c.token, 0);
    position = c.from;
    game::putToken(moved.console, moved.game.state, c.token, c.from);
    moved.game.state.die = c.die;
    moved.game.state.lastKey = " ";
    c.token == Token::first ? game::player1Move(moved.game) : game::player2Move(moved.game);
    EXPECT_EQ(position, c.to);

    game::putToken(expected.console, expected.game.state, c.token, 0);
    game::putToken(expected.console, expected.game.state, c.token, c.to);
    const auto page = moved.console.display().page();
    const auto reference = expected.console.display().page();
    // Guards the comparison below: two pages without a token would be equal too, so the reference
    // must hold more than 40 pixels in the token's colour.
    EXPECT_GT(std::count(reference.begin(), reference.end(), c.token == Token::first ? 1 : 3), 40);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), reference.begin(), reference.end()));
  }
}

}  // namespace
