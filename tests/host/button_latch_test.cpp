// SPDX-License-Identifier: MIT
// A press and release between two polls of the mouse still counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/common/button_latch.h"
#include "tests/host/headless_fixture.h"

namespace {

// The cases are button masks, 1 for left and 2 for right, so both buttons together read as 3.
TEST(ButtonLatch, APressSinceTheLastPollIsReportedOnceThenReleased) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> setsBeforePoll;  // the button states the events give, in order
    std::uint16_t firstPoll;
    std::uint16_t secondPoll;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 0, 0},
      {"held across polls", {1}, 1, 1},
      {"pressed and released between polls", {1, 0}, 1, 0},
      {"clicked twice between polls", {2, 0, 2, 0}, 2, 0},
      {"left clicked while right held", {2, 3, 2}, 3, 2},
      {"right released, left clicked", {2, 0, 1, 0}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ButtonLatch latch;
    // All the states go in before the first poll, which must gather the presses: 2, 0, 1, 0 gives
    // 2 | 1 = 3 although nothing is held by then.
    for (const std::uint16_t held : c.setsBeforePoll) latch.set(held);
    EXPECT_EQ(latch.poll(), c.firstPoll);
    // No event comes in between, so this poll gives just what is still held: after 2, 3, 2 that is
    // 2.
    EXPECT_EQ(latch.poll(), c.secondPoll);
  }
}

TEST(ButtonLatch, ThePressWasHeldBeforeTheLastPollIsNotReportedAgain) {
  host::ButtonLatch latch;
  latch.set(1);
  EXPECT_EQ(latch.poll(), 1);
  latch.set(0);  // released after that poll: nothing new was pressed
  EXPECT_EQ(latch.poll(), 0);
}

TEST(ButtonLatch, TheHeadlessHostLatchesAClickBetweenTwoPolls) {
  auto host = headless_test::makeHost("10 mouse 1\n+0 mouse 0\n");
  // Reading the mouse is itself a poll and uses up a latched press, so the order of these reads
  // matters. Here the script's press, due at 10 ms, has not come yet.
  EXPECT_EQ(host->mouse().buttons, 0);
  host->letPass(std::chrono::milliseconds(20));
  EXPECT_EQ(host->mouse().buttons, 1);
  EXPECT_EQ(host->mouse().buttons, 0);
}

}  // namespace
