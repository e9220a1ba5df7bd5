// SPDX-License-Identifier: MIT
// The number of passes of every pause.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/pacing.h"

namespace {

namespace divisor = game::divisor;

// Checks how many passes a pause lasts, which is the speed over the pause's divisor with the
// fraction cut. The order of this list matters, because the rows of the example table are matched
// to it by index and need a value for each entry.
const std::vector<float> allDivisors = {
    divisor::titleWait,      divisor::player1DieFace,   divisor::player1Refusal,
    divisor::walkStep,       divisor::afterPlayer1Move, divisor::computerDieFace,
    divisor::player2Refusal, divisor::player2DieFace,   divisor::ladderOrChute,
};

TEST(DelayPasses, ExampleTable) {
  struct Row {
    float speed;
    std::vector<std::uint64_t> passes;  // in the order of allDivisors
  };
  const std::vector<Row> rows = {
      {7.0f, {0, 0, 2, 0, 0, 0, 1, 0, 1}},
      {78.0f, {10, 0, 23, 7, 10, 0, 13, 0, 15}},
      {1000.0f, {128, 9, 300, 100, 140, 8, 166, 6, 200}},
  };
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < allDivisors.size(); ++i) {
      EXPECT_EQ(game::delayPasses(row.speed, allDivisors[i]), row.passes[i])
          << "speed " << row.speed << " divisor " << allDivisors[i];
    }
  }
}

TEST(DelayPasses, AtAndJustBelowEachDivisor) {
  for (const float d : allDivisors) {
    EXPECT_EQ(game::delayPasses(d, d), 1u) << d;
    // The largest float below the divisor gives a quotient under 1 and so no pass at all.
    EXPECT_EQ(game::delayPasses(std::nextafter(d, 0.0f), d), 0u) << d;
  }
  for (const float speed : {0.0f, -1.0f, -1000.0f}) {
    EXPECT_EQ(game::delayPasses(speed, divisor::ladderOrChute), 0u) << speed;
  }
}

TEST(DelayPasses, SingleRoundedQuotient) {
  // The quotient has to be rounded to single precision before its fraction is cut; one a hair
  // under 10, kept in wider precision, would give 9 passes.
  EXPECT_EQ(game::delayLimit(78.0f, divisor::titleWait), 10.0f);
  EXPECT_EQ(game::delayPasses(78.0f, divisor::titleWait), 10u);
}

TEST(DelayPasses, LimitsBeyondASingleCounterEndAfterTheirWholePart) {
  // A single-precision counter stops growing at 16 777 216.
  EXPECT_EQ(game::delayPasses(1.0e8f, divisor::ladderOrChute), 20000000u);
  const float limit = game::delayLimit(3.0e9f, divisor::player1Refusal);
  EXPECT_EQ(game::delayPasses(3.0e9f, divisor::player1Refusal), static_cast<std::uint64_t>(limit));
  // The limit is about 900 million, far past the point where adding 1 to a float changes nothing.
  EXPECT_GT(game::delayPasses(3.0e9f, divisor::player1Refusal), 16777216u * 50);
}

}  // namespace
