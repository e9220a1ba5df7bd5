// SPDX-License-Identifier: MIT
// Single tones: their checks and rounding, the waits of the two modes, and
// stopping all sound.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "console/errors.h"
#include "console/rounding.h"
#include "console/sound/tone_conversion.h"
#include "sound_test_support.h"
#include "support/service_error.h"

namespace {

using console::ToneEntry;
using sound_testing::PlayerEvent;
using sound_testing::SoundUnderTest;

TEST(PlayTone, QueuesOneCountedEntryRoundedToUnits) {
  struct Case {
    int frequency;
    float clockTicks;
    std::optional<ToneEntry> entry;
  };
  // Divisors are 1193180 / frequency cut to a whole number: 800 Hz gives 1491.475, so 1491.
  // Frequency 0 takes 18. The row notes count 22 units per clock tick (0.02 gives 0.44), but
  // entries hold player ticks, 33 for 1.0.
  const std::vector<Case> cases = {
      {800, 1.0f, ToneEntry{true, 33, 1491}},
      {600, 3.0f, ToneEntry{true, 99, 1988}},
      {0, 5.0f, ToneEntry{true, 165, 18}},     // silence, still counted
      {800, 0.02f, std::nullopt},              // 0.44 units: nothing
      {37, 0.05f, ToneEntry{true, 1, 32248}},  // 1.1 units
      {32767, 1.0f, ToneEntry{true, 33, 36}},
      {1200, 65535.4f, ToneEntry{true, 65535, 994}},  // units capped, then ticks
      {1200, 100.0f, ToneEntry{true, 3300, 994}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.clockTicks << " ticks");
    SoundUnderTest s;
    s.sound.playTone(c.frequency, c.clockTicks);
    EXPECT_EQ(s.host.awaits, 0) << "the tone itself is never waited for";
    // 200 samples reach player ticks 0 to 2. The log records starts, so even the 65535-tick tone
    // need not play out.
    s.sound.advance(200);
    const std::vector<ToneEntry> played = s.log.played();
    if (c.entry) {
      EXPECT_EQ(played, std::vector<ToneEntry>{*c.entry});
    } else {
      // Looks at the whole log, not just played entries: an idle event would mean the player had
      // been started for nothing.
      EXPECT_TRUE(s.log.events.empty());
    }
  }
}

TEST(PlayTone, InvalidFrequenciesAndDurationsAreIllegalFunctionCalls) {
  struct Case {
    int frequency;
    float clockTicks;
  };
  // Besides 0, frequencies from 37 to 32767 are accepted. Duration 65535.5 rounds to the even
  // 65536, one past the limit, while 65535.4 still fits. -0.0 is refused, although 0.0 stops the
  // sound.
  for (const Case c : {Case{20, 1.0f}, Case{-5, 1.0f}, Case{36, 1.0f}, Case{32768, 1.0f}, Case{800, -1.0f},
                       Case{800, -0.0f}, Case{800, 65535.5f}, Case{800, std::numeric_limits<float>::infinity()},
                       Case{800, std::numeric_limits<float>::quiet_NaN()}}) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.clockTicks << " ticks");
    SoundUnderTest s;
    testing_support::expectIllegal([&] { s.sound.playTone(c.frequency, c.clockTicks); });
    EXPECT_EQ(s.host.audioLockDepth, 0);
  }
}

TEST(PlayTone, RoundsHalvesToTheEvenNeighbour) {
  for (const auto& [value, rounded] :
       {std::pair{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {2.4999, 2.0}, {65535.5, 65536.0}, {65534.5, 65534.0}}) {
    EXPECT_EQ(console::roundHalfEven(value), rounded) << value;
  }
}

TEST(PlayTone, ForegroundWaitsOnlyWhileBusyAndTonesFollowWithoutABreak) {
  SoundUnderTest s;
  s.sound.playTone(800, 1.0f);
  // The wait comes before the new tone is queued: no sound has passed yet, so this call finds one
  // entry and the next finds two.
  s.sound.playTone(600, 1.0f);
  EXPECT_EQ(s.host.awaits, 0) << "one counted entry waiting is not busy";
  s.sound.playTone(1200, 1.0f);
  EXPECT_GT(s.host.awaits, 0) << "two counted entries waiting are";
  s.runUntilQuiet();
  ASSERT_EQ(s.log.events.size(), 4u);
  const std::uint64_t first = s.log.events[0].tick;
  // Starts fall at first + 33 and + 66, and the idle at + 99; anything later would be a break
  // between tones.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(s.log.events[i].tick, first + 33 * i);
  EXPECT_EQ(s.log.events[3].kind, PlayerEvent::Kind::idle);
}

TEST(PlayTone, BackgroundWaitsOnlyWhileTheQueueIsFull) {
  SoundUnderTest s;
  s.sound.playMusic("MB");
  // No time passes in this loop, so the tones fill all 38 places and the next one must wait for
  // the player to take an entry.
  for (int i = 0; i < 38; ++i) s.sound.playTone(800, 1.0f);
  EXPECT_EQ(s.host.awaits, 0);
  s.sound.playTone(600, 1.0f);
  EXPECT_GT(s.host.awaits, 0);
  s.runUntilQuiet();
  const std::vector<ToneEntry> played = s.log.played();
  ASSERT_EQ(played.size(), 39u);
  // Divisor 1988 is the 600 Hz tone, the others having 1491, so the tone that waited came last and
  // was not dropped.
  EXPECT_EQ(played.back(), (ToneEntry{true, 33, 1988}));
}

TEST(StopSound, CutsOffThePlayingToneAndTheQueuedMusicAtOnce) {
  SoundUnderTest s;
  s.sound.playMusic("MB CDEFGAB");
  s.sound.advance(1000);
  s.sound.playTone(20, 0.0f);  // duration 0: the frequency is not looked at
  ASSERT_FALSE(s.log.events.empty());
  EXPECT_EQ(s.log.events.back().kind, PlayerEvent::Kind::stop);
  EXPECT_EQ(s.log.events.back().tick, 12u);  // sample 1000 lies in tick 12
  const std::size_t eventsAtStop = s.log.events.size();
  // An entry left in the queue, or a late idle, would show up within this second of samples.
  s.sound.advance(48000);
  EXPECT_EQ(s.log.events.size(), eventsAtStop) << "nothing left to play";

  // The next tune starts from an empty queue.
  s.sound.playMusic("C");
  s.runUntilQuiet();
  // The three events are the note, the gap after it and the idle.
  EXPECT_EQ(s.log.events.size(), eventsAtStop + 3);

  // With nothing playing or queued there is nothing to cut off or log.
  s.sound.stopSound();
  EXPECT_EQ(s.log.events.size(), eventsAtStop + 3);
  EXPECT_EQ(s.host.audioLockDepth, 0);
}

}  // namespace
