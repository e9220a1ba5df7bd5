// SPDX-License-Identifier: MIT
// The tone queue, the player's tick and the sample clock that drives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/sound/note_queue.h"
#include "console/sound/sample_clock.h"
#include "console/sound/sound_player.h"

namespace console {
namespace {

// The i-th entry of a test sequence: every field differs from its neighbours'.
ToneEntry numbered(int i) {
  return {i % 2 == 0, static_cast<std::uint16_t>(1000 + i), static_cast<std::uint16_t>(60000 - i)};
}

TEST(NoteQueue, HoldsThirtyEightEntriesAndKeepsTheirOrderAcrossTheRingsEnd) {
  NoteQueue queue;
  int nextIn = 0;
  while (queue.push(numbered(nextIn))) ++nextIn;
  EXPECT_EQ(nextIn, 38);
  EXPECT_TRUE(queue.full());
  EXPECT_EQ(queue.waiting(), 38u);
  EXPECT_EQ(queue.countedWaiting(), 19);

  // Run many entries through so they wrap round the 192-byte ring at every
  // byte offset; each comes out as it went in.
  for (int nextOut = 0; nextOut < 500; ++nextOut) {
    const auto entry = queue.pop();
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, numbered(nextOut));
    ASSERT_TRUE(queue.push(numbered(nextIn++)));
    EXPECT_FALSE(queue.push(numbered(0))) << "full again";
  }
  EXPECT_EQ(queue.countedWaiting(), 19);

  queue.setTicksLeft(7);
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.countedWaiting(), 0);
  EXPECT_EQ(queue.ticksLeft(), 0u);
  EXPECT_FALSE(queue.pop());
}

TEST(SoundPlayer, NextEntryStartsInTheTickTheLastEndedAndAnEmptyQueueStopsIt) {
  NoteQueue queue;
  SoundPlayer player;
  queue.push({true, 3, 1491});
  queue.push({false, 2, 18});
  EXPECT_EQ(player.tick(queue).kind, TickOutcome::Kind::nothing) << "not started";

  player.start(queue);
  using Kind = TickOutcome::Kind;
  const std::vector<Kind> expected = {Kind::started, Kind::nothing, Kind::nothing, Kind::started,
                                      Kind::nothing, Kind::idled,   Kind::nothing};
  std::vector<Kind> seen;
  std::vector<ToneEntry> started;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TickOutcome outcome = player.tick(queue);
    seen.push_back(outcome.kind);
    if (outcome.kind == Kind::started) started.push_back(outcome.entry);
    if (i == 0) {
      EXPECT_EQ(queue.countedWaiting(), 0);
    }
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(started, (std::vector<ToneEntry>{{true, 3, 1491}, {false, 2, 18}}));
  EXPECT_FALSE(player.running());
}

TEST(SoundPlayer, AStartWhileRunningChangesNothing) {
  NoteQueue queue;
  SoundPlayer player;
  queue.push({true, 10, 1491});
  player.start(queue);
  player.tick(queue);
  player.tick(queue);
  EXPECT_EQ(queue.ticksLeft(), 9u);
  player.start(queue);
  EXPECT_EQ(queue.ticksLeft(), 9u);
  player.stop(queue);
  EXPECT_FALSE(player.running());
  EXPECT_EQ(queue.ticksLeft(), 0u);
}

TEST(SoundPlayer, BusyWhileTwoCountedWaitOrTwoTicksAreLeft) {
  struct Case {
    int countedEntries;
    std::uint32_t ticksLeft;
    bool busy;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{0, 2, true}, Case{1, 300, true}}) {
    NoteQueue queue;
    for (int i = 0; i < c.countedEntries; ++i) queue.push({true, 5, 18});
    queue.push({false, 5, 18});  // gaps never count
    queue.setTicksLeft(c.ticksLeft);
    EXPECT_EQ(playerBusy(queue), c.busy) << c.countedEntries << " counted, " << c.ticksLeft;
  }
}

TEST(SampleClock, TicksFallOnTheFirstSampleAtOrAfterTheirExactTimeWithoutDrift) {
  // 59659 ticks are exactly 4915200 samples (102.4 s).
  EXPECT_EQ(SampleClock::sampleOfTick(0), 0u);
  EXPECT_EQ(SampleClock::sampleOfTick(1), 83u);   // 82.39
  EXPECT_EQ(SampleClock::sampleOfTick(2), 165u);  // 164.78
  EXPECT_EQ(SampleClock::sampleOfTick(59659), 4915200u);
  EXPECT_EQ(SampleClock::ticksIn(4915200), 59659u);
  EXPECT_EQ(SampleClock::ticksIn(4915199), 59658u);
  // Days of ticks later the error is still under one sample, and so it is
  // at the far end of a 64-bit count of samples (millennia of sound).
  using Wide = unsigned __int128;
  for (const std::uint64_t tick :
       {12345ULL, 582ULL * 3600, 582ULL * 86400 * 7 + 13, 1ULL << 40, 223'000'000'000'000'017ULL}) {
    const std::uint64_t sample = SampleClock::sampleOfTick(tick);
    EXPECT_GE(Wide(sample) * 59659, Wide(tick) * 4915200) << tick;
    EXPECT_LT(Wide(sample) * 59659, Wide(tick) * 4915200 + 59659) << tick;
    EXPECT_EQ(SampleClock::ticksIn(sample), tick) << tick;
  }

  SampleClock clock;
  EXPECT_EQ(clock.samplesUntilNextTick(), 0u);
  clock.takeTick();
  EXPECT_EQ(clock.samplesUntilNextTick(), 83u);
  clock.passSamples(83);
  EXPECT_EQ(clock.samplesUntilNextTick(), 0u);
  EXPECT_EQ(clock.elapsedTicks(), 1u);
}

}  // namespace
}  // namespace console
