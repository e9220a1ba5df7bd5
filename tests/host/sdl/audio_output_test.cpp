// SPDX-License-Identifier: MIT
// The window's sound: the device plays each sample a steady lead after it is
// due (a sound starting afresh waits for its time, a playing one runs on
// sample after sample, one far behind catches up), rests while the game is
// quiet and wakes for the next sound.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/sdl/audio_output.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;
using Clock = PlaybackSchedule::Clock;

constexpr std::size_t samplesPerMs = PlaybackSchedule::sampleRate / 1000;

TEST(PlaybackSchedule, EachBufferPlaysTheSoundALeadAfterItsTime) {
  const Clock::time_point now = Clock::now();
  struct Step {
    const char* what;
    Clock::duration firstDueFromNow;  // of the oldest sample waiting
    std::size_t waiting;
    PlaybackSchedule::Buffer expected;  // of 480 samples (10 ms), with a 40 ms lead
  };
  // One schedule through all the steps, in order: each follows the one before.
  const Step steps[] = {
      {"a sound starting afresh, due 35 ms ago, waits its last 5 ms", -35ms, 1000, {0, 5 * samplesPerMs, 240}},
      {"playing, the samples follow on, whenever they are due", -20ms, 760, {0, 0, 480}},
      {"ahead of its time while playing: no pause, and then short", +30ms, 280, {0, 0, 280}},
      {"run dry: what comes next starts at its time again", -38ms, 480, {0, 2 * samplesPerMs, 384}},
      {"a little behind is played at once", -90ms, 96, {0, 0, 96}},
      {"far behind: what is due before the playhead goes", -200ms, 9600, {160 * samplesPerMs, 0, 480}},
      {"nothing waits: the buffer is short", 0ms, 0, {0, 0, 0}},
  };
  PlaybackSchedule schedule(40ms);
  for (const Step& step : steps) {
    const PlaybackSchedule::Buffer got = schedule.next(now, 480, step.waiting, now + step.firstDueFromNow);
    EXPECT_EQ(got.drop, step.expected.drop) << step.what;
    EXPECT_EQ(got.silenceFirst, step.expected.silenceFirst) << step.what;
    EXPECT_EQ(got.take, step.expected.take) << step.what;
  }
}

class SdlAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

// Waits (bounded) until the device has asked for more than `count` buffers.
bool buffersPass(AudioOutput& output, std::uint64_t count) {
  for (int i = 0; i < 200 && output.figures().buffers <= count; ++i) std::this_thread::sleep_for(5ms);
  return output.figures().buffers > count;
}

TEST_F(SdlAudioDevice, RestsWhileTheGameIsQuietAndWakesForTheNextSound) {
  std::vector<std::string> warnings;
  AudioOutput output(OutputLevel{}, [&](std::string_view line) { warnings.emplace_back(line); });
  output.open();
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(output.playing());
  EXPECT_GE(output.figures().lead, 40ms);

  // Nothing sounds yet: a few buffers, then the device thread rests (a
  // buffer every 10 ms would be 30 of them).
  std::this_thread::sleep_for(300ms);
  const std::uint64_t rested = output.figures().buffers;
  EXPECT_LT(rested, 15u);

  // A sound wakes it: its samples are played.
  const std::vector<std::int16_t> tone(100 * samplesPerMs, 1000);
  output.play(tone, Clock::now() + 100ms);
  ASSERT_TRUE(buffersPass(output, rested + 5));

  // Silence after it is played as such for a while; then, told that no sound
  // comes, the device plays what it has and rests again.
  const std::vector<std::int16_t> silence(50 * samplesPerMs, 0);
  output.play(silence, Clock::now() + 150ms);
  output.rest();
  std::this_thread::sleep_for(400ms);
  const std::uint64_t restedAgain = output.figures().buffers;
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(output.figures().buffers, restedAgain + 1);
  output.close();
  output.close();  // idempotent
}

}  // namespace
}  // namespace host::sdl
