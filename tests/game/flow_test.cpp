// SPDX-License-Identifier: MIT
// The chain of steps as a whole: the step table, the start-up check, the
// trace of each step and a run from start-up to the hand-off.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "game_harness.h"

namespace {

using game::Step;

TEST(Flow, TraceDetailGivesNumbersInShortestFormAndKeysAsHex) {
  struct Case {
    float position1, position2, die;
    std::string lastKey;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, "", "0\t0\t0\t"},
      {38, 100, 6, "\x1B", "38\t100\t6\t1B"},
      {5, 7, 1, std::string("\0\x3B", 2), "5\t7\t1\t003B"},
      {1, 2, 3, "y", "1\t2\t3\t79"},
  };
  for (const Case& c : cases) {
    game::GameState state;
    state.position1 = c.position1;
    state.position2 = c.position2;
    state.die = c.die;
    state.lastKey = c.lastKey;
    EXPECT_EQ(game::traceDetail(state), c.detail);
  }
}

// The names are what traces write and scripts name in `@step+N`.
TEST(Flow, EveryStepNameRoundTrips) {
  std::set<std::string_view> names;
  for (const game::StepEntry& entry : game::stepTable) {
    EXPECT_EQ(game::stepName(entry.step), entry.name);
    EXPECT_EQ(game::stepNamed(entry.name), entry.step) << entry.name;
    EXPECT_TRUE(names.insert(entry.name).second) << "two steps named " << entry.name;
  }
  EXPECT_EQ(game::stepNamed("rollPlayer1Die"), Step::rollPlayer1Die);
  EXPECT_EQ(game::stepNamed("rollplayer1die"), std::nullopt);
  EXPECT_EQ(game::stepNamed(""), std::nullopt);
}

TEST(Flow, StartUpChecksTheCompanionBeforeAnythingElse) {
  const std::string problem = "CREDIT.EXE in this folder is not the one this game was built with";
  struct Case {
    game::CompanionCheck check;
    bool starts;
  };
  const std::vector<Case> cases = {
      {[] { return std::optional<std::string>(); }, true},
      {{}, true},  // a build with nothing to check
      {[&] { return std::optional<std::string>(problem); }, false},
  };
  for (const Case& c : cases) {
    game_test::ClockedHost host;
    host.setFile("SPEED", "250.5\r\n");
    float speed = -1;
    const host::Ending ending = console::runProgram(host, {}, [&](console::Console& console) {
      game::Game game{console, game::GameState{}, c.check};
      EXPECT_EQ(game::enterStep(game, Step::startUp), Step::titleScreen);
      speed = game.state.speed;
    });
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(speed, c.starts ? 250.5f : -1.0f);
    EXPECT_EQ(host.warnings.size(), c.starts ? 0u : 1u);
    if (!c.starts) {
      EXPECT_EQ(host.warnings[0], problem);
    }
    EXPECT_EQ(host.traceLines.front(), "startUp\t0\t0\t0\t");
  }
}

TEST(Flow, MissingSpeedFileEndsWithTheErrorReport) {
  game_test::ClockedHost host;
  host.onEmptyKeyPoll = [&host, n = 0]() mutable {  // a key for the error report's wait
    if (++n % 2 == 1) host.typeChar(' ');
  };
  console::runProgram(host, {}, [](console::Console& console) { game::play(console, {}); });
  // One line says where the file was looked for, then the report.
  ASSERT_EQ(host.warnings.size(), 2u);
  EXPECT_TRUE(host.warnings[0].starts_with("SPEED is not in /fake;")) << host.warnings[0];
  EXPECT_TRUE(host.warnings[1].starts_with("File not found"));
}

// A whole run: title, one player, Esc at the first die, "N".
TEST(Flow, FromStartUpToTheHandOff) {
  game_test::ClockedHost host;
  host.setFile("SPEED", "1000");
  host.setFile("CREDIT.EXE", "companion");
  for (char c : std::string("x1")) host.typeChar(c);
  host.keys.push_back({27, 1});
  host.typeChar('n');
  const host::Ending ending = game::run(host, [] { return std::optional<std::string>(); });
  EXPECT_EQ(ending.execProgram, "CREDIT.EXE");
  const std::vector<std::string> expected = {
      "startUp\t0\t0\t0\t",          "titleScreen\t0\t0\t0\t",   "askPlayerCount\t0\t0\t0\t78",
      "setUpGraphics\t0\t0\t0\t78",  "newGame\t0\t0\t0\t78",     "player1Turn\t0\t0\t0\t78",
      "rollPlayer1Die\t0\t0\t0\t78", "player1Move\t0\t0\t0\t1B", "gameOverPrompt\t0\t0\t0\t1B",
      "playAgainWait\t0\t0\t0\t1B",  "handOff\t0\t0\t0\t6E",
  };
  std::vector<std::string> steps(host.traceLines.begin(), host.traceLines.begin() + expected.size());
  EXPECT_EQ(steps, expected);
}

}  // namespace
