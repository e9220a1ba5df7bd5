// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/common/stop_signals.h"
#include "tests/host/headless_fixture.h"

namespace {

using headless_test::makeHost;

TEST(HeadlessTime, TimeGoesByToTheMicrosecondAndPollsTakeOneMicrosecond) {
  auto host = makeHost("");
  host->letPass(std::chrono::milliseconds(3));
  EXPECT_EQ(host->now_us(), 3000u);
  host->takeKey();
  host->mouse();
  host->clock();
  EXPECT_EQ(host->now_us(), 3003u);
  host->letPass(std::chrono::milliseconds(0));
  EXPECT_EQ(host->now_us(), 3003u);
  // Short passes add up exactly: 5000 passes of 60 us are 300 ms.
  for (int pass = 0; pass < 5000; ++pass) host->letPass(std::chrono::microseconds(60));
  EXPECT_EQ(host->now_us(), 303003u);
}

TEST(HeadlessTime, EmptyPollsSpeedUpAfterFiveMillisecondsButNotBefore) {
  auto host = makeHost("");
  // A burst of 3500 reads is not slowed.
  for (int i = 0; i < 3500; ++i) host->takeKey();
  EXPECT_EQ(host->now_us(), 3500u);
  // The streak began at the first empty poll (1 us); 5 ms after it each poll takes 1 ms.
  for (int i = 3500; i < 5001; ++i) host->mouse();
  EXPECT_EQ(host->now_us(), 5001u);
  host->clock();
  EXPECT_EQ(host->now_us(), 6001u);
  host->takeKey();
  EXPECT_EQ(host->now_us(), 7001u);
  // A pass ends the streak.
  host->letPass(std::chrono::milliseconds(1));
  host->takeKey();
  EXPECT_EQ(host->now_us(), 8002u);
}

TEST(HeadlessTime, AKeyTakenEndsTheIdleStreak) {
  auto host = makeHost("20 key a\n");
  while (!host->takeKey()) {
  }
  const std::uint64_t taken = host->now_us();
  EXPECT_GE(taken, 20000u);
  EXPECT_LT(taken, 21000u);
  host->takeKey();
  EXPECT_EQ(host->now_us(), taken + 1);
}

TEST(HeadlessTime, ClockIsTheStartTimePlusVirtualTimeWrappingAtMidnight) {
  host::HostOptions options;
  options.startTime = host::ClockReading{23, 59, 59, 98};
  auto host = makeHost("", options);
  host::ClockReading reading = host->clock();
  EXPECT_EQ(reading.hours, 23);
  EXPECT_EQ(reading.hundredths, 98);
  host->letPass(std::chrono::milliseconds(29));  // 29.002 ms in all
  reading = host->clock();
  EXPECT_EQ(reading.hours, 0);
  EXPECT_EQ(reading.minutes, 0);
  EXPECT_EQ(reading.seconds, 0);
  EXPECT_EQ(reading.hundredths, 0);
  host->letPass(std::chrono::milliseconds(61 * 60 * 1000 + 10));
  reading = host->clock();
  EXPECT_EQ(reading.hours, 1);
  EXPECT_EQ(reading.minutes, 1);
  EXPECT_EQ(reading.hundredths, 1);
}

TEST(HeadlessEvents, TakeEffectWithinTheCallThatCrossesTheirTime) {
  auto host = makeHost("10 key a\n+5 key b\n+0 mouse 2\n");
  host->letPass(std::chrono::milliseconds(9));
  EXPECT_FALSE(host->takeKey());
  host->letPass(std::chrono::milliseconds(1));  // reaches 10 ms
  EXPECT_EQ(host->takeKey(), (host::BiosKey{'a', 0x1E}));
  host->letPass(std::chrono::milliseconds(4));  // 14.001 ms
  EXPECT_FALSE(host->takeKey());
  EXPECT_EQ(host->mouse().buttons, 0);
  host->letPass(std::chrono::milliseconds(1));  // 15.002 ms: "+5" counts from when "a" took effect, at 10 ms
  EXPECT_EQ(host->takeKey(), (host::BiosKey{'b', 0x30}));
  EXPECT_EQ(host->mouse().buttons, 2);
}

TEST(HeadlessEvents, TheKeyboardBufferHoldsFifteenKeys) {
  auto host = makeHost("0 text abcdefghijklmnopqrstuvwxyz\n+1 key Enter\n");
  std::string typed;
  while (auto key = host->takeKey()) typed += static_cast<char>(key->charCode);
  EXPECT_EQ(typed, "abcdefghijklmno");
  host->letPass(std::chrono::milliseconds(1));
  EXPECT_EQ(host->takeKey(), (host::BiosKey{13, 28}));
}

TEST(HeadlessEvents, CloseStopsTheWaitAtItsTimeAndThrowsOnce) {
  auto host = makeHost("3 close\n");
  EXPECT_THROW(host->letPass(std::chrono::milliseconds(10)), host::CloseRequested);
  EXPECT_EQ(host->now_us(), 3000u);
  EXPECT_NO_THROW(host->takeKey());

  auto polling = makeHost("2 close\n");
  EXPECT_THROW(
      {
        for (;;) polling->takeKey();
      },
      host::CloseRequested);
  EXPECT_EQ(polling->now_us(), 2000u);
}

TEST(HeadlessEvents, TenMinutesOfPollingAfterTheScriptEndTheRun) {
  struct Case {
    std::string script;
    std::uint64_t endsAfter_ms;  // the last event, or 0
  };
  const Case cases[] = {
      {"", 0},
      {"1200000 key a\n", 1200000},               // waits for the event at 20 minutes, then 10 more
      {"100 key a\n@neverEntered key b\n", 100},  // an event whose step never comes does not hold the run
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    auto host = makeHost(c.script);
    bool closed = false;
    try {
      for (;;) host->takeKey();
    } catch (const host::CloseRequested&) {
      closed = true;
    }
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed);
    const std::uint64_t expected_us = (c.endsAfter_ms + 10 * 60 * 1000) * 1000;
    EXPECT_GE(host->now_us(), expected_us) << c.script;
    EXPECT_LE(host->now_us(), expected_us + 2000) << c.script;
    if (c.script.find("neverEntered") != std::string::npos) {
      EXPECT_NE(warning.find("test.script:2: the event never came due"), std::string::npos) << warning;
    }
  }
}

TEST(HeadlessEvents, PassesAreNotPollingAndDoNotEndTheRun) {
  auto host = makeHost("");
  EXPECT_NO_THROW(host->letPass(std::chrono::milliseconds(11 * 60 * 1000)));
  EXPECT_NO_THROW(host->takeKey());
}

// A page of the die's size, for loops that redraw as the game's do.
host::Frame pageFrame(const std::vector<std::uint8_t>& indices) {
  host::Frame frame;
  frame.indices = indices;
  return frame;
}

// The idle end holds for every way of waiting for input: also a loop that
// redraws and pauses between its polls, as a rolling die does. With an event
// left waiting for a step that never came, the warning names it.
TEST(HeadlessIdleEnd, ARollingDieIsWaitingForInput) {
  struct Case {
    const char* script;
    std::uint64_t passesPerFace;
    bool warned;
  };
  const Case cases[] = {
      {"", 27, false},                            // player 1's die at SPEED 3000
      {"@rollPlayer2Die+100 key x\n", 18, true},  // waiting for a step that does not come
  };
  const std::vector<std::uint8_t> page(host::Frame::width * host::Frame::height, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto host = makeHost(c.script);
    host->enterStep("rollPlayer1Die", "");
    ::testing::internal::CaptureStderr();
    std::uint64_t faces = 0;
    bool ended = false;
    // Bounded, so that a host that never ends the wait fails the test.
    try {
      while (faces < 1'000'000 && host->now_us() < host::HeadlessHost::idleEnd_us + 1'000'000) {
        host->present(pageFrame(page));
        if (host->takeKey()) break;
        host->mouse();
        host->letPass(std::chrono::milliseconds(c.passesPerFace));
        ++faces;
      }
    } catch (const host::CloseRequested&) {
      ended = true;
    }
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_GE(host->now_us(), host::HeadlessHost::idleEnd_us);
    EXPECT_LT(host->now_us(), host::HeadlessHost::idleEnd_us + 100'000);
    EXPECT_EQ(warning.find("test.script:1: the event never came due") != std::string::npos, c.warned) << warning;
  }
}

// A die that turns without pauses (SPEED 0), stopped by a key or by the
// clock (the computer's): five virtual seconds take a few thousand turns,
// not one a microsecond.
TEST(HeadlessIdleEnd, APollLoopWithoutPausesCostsLittle) {
  const std::vector<std::uint8_t> page(host::Frame::width * host::Frame::height, 0);
  for (const bool byClock : {false, true}) {
    SCOPED_TRACE(byClock ? "the computer's die" : "a player's die");
    auto host = makeHost("");
    std::uint64_t turns = 0;
    while (host->now_us() < 5'000'000 && turns < 1'000'000) {
      host->present(pageFrame(page));
      if (byClock) {
        host->clock();
      } else {
        host->takeKey();
        host->mouse();
      }
      host->letPass(std::chrono::milliseconds(0));
      ++turns;
    }
    EXPECT_LT(turns, 20'000u);
  }
}

// A wait that only polls the keys and the mouse costs nothing however long
// it is: the poll that meets the event comes at once, at the time stepping
// through the wait gives. One that draws between its polls (a die turning
// without pauses) may show something new at every poll, so it steps: the
// same key at the same time, after a turn for every two milliseconds of it.
TEST(HeadlessWait, OnlyPollingJumpsToTheEventAndDrawingStepsToTheSameTime) {
  const std::vector<std::uint8_t> page(host::Frame::width * host::Frame::height, 0);
  struct Case {
    const char* script;
    bool draws;
    std::uint64_t most_turns;
    std::uint64_t fewest_turns;
  };
  const Case cases[] = {
      // 2500 turns of 2 us before the host takes the program for idle.
      {"60000 key a\n", false, 2'502, 2'500},
      {"60000 key a\n", true, 32'510, 32'490},
      {"999999999999 key a\n", false, 2'502, 2'500},
  };
  std::optional<std::uint64_t> taken60s_us;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.draws ? " drawing" : " polling"));
    auto host = makeHost(c.script);
    host->takeKey();
    std::uint64_t turns = 0;
    bool taken = false;
    while (!taken && turns < 1'000'000) {
      if (c.draws) host->present(pageFrame(page));
      taken = host->takeKey().has_value();
      if (!taken) host->mouse();
      ++turns;
    }
    ASSERT_TRUE(taken);
    EXPECT_LE(turns, c.most_turns);
    EXPECT_GE(turns, c.fewest_turns);
    const std::uint64_t due_us = host::parseScript(c.script, "t").events.at(0).time.us;
    EXPECT_GE(host->now_us(), due_us);
    EXPECT_LT(host->now_us(), due_us + host::IdleRule::idleStep_us);
    if (due_us != 60'000'000) continue;
    if (taken60s_us) {
      EXPECT_EQ(host->now_us(), *taken60s_us);
    }
    taken60s_us = host->now_us();
  }
}

// At the end of virtual time (a pause of SPEED 1e30) nothing more can come:
// the next poll ends the run, of the clock too, which no longer moves.
TEST(HeadlessIdleEnd, TheEndOfVirtualTimeEndsTheRunAtTheNextPoll) {
  for (const bool clockPoll : {false, true}) {
    auto host = makeHost("");
    // The longest pause there is, twice: time can go no further.
    host->letPass(std::chrono::microseconds::max());
    host->letPass(std::chrono::microseconds::max());
    EXPECT_GT(host->now_us(), std::numeric_limits<std::uint64_t>::max() - 1000);
    if (clockPoll) {
      EXPECT_THROW(host->clock(), host::CloseRequested);
    } else {
      EXPECT_THROW(host->takeKey(), host::CloseRequested);
    }
  }
}

// SIGTERM (as SIGINT) ends the run at the host's next call, as a scripted
// close does, instead of killing the process where it stands.
TEST(HeadlessSignals, AStopSignalEndsTheRunAtTheNextCall) {
  host::catchStopSignals();
  auto host = makeHost("100000 key a\n");
  host->letPass(std::chrono::milliseconds(1));
  EXPECT_FALSE(host->takeKey());
  std::raise(SIGTERM);
  EXPECT_TRUE(host::stopRequested());
  EXPECT_THROW(host->takeKey(), host::CloseRequested);
  EXPECT_LT(host->now_us(), 10'000u);
}

}  // namespace
