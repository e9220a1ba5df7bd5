// SPDX-License-Identifier: MIT
// Without an audio device the sound runs on a clock of its own: one warning,
// the player keeps moving, the audio lock holds it off, and a recording gets
// the samples. With one (SDL's timer-driven stand-in device), an idle sound
// lets the device thread rest, keeping the pace, until the lock wakes it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/audio_output.h"
#include "host/sdl/sample_ring.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

class CountingSource : public AudioSource {
 public:
  std::atomic<std::uint64_t> rendered{0};
  std::atomic<std::uint64_t> advanced{0};
  void render(std::span<std::int16_t> out) override {
    for (std::int16_t& sample : out) sample = 1234;
    rendered += out.size();
  }
  void advance(std::uint64_t frames) override { advanced += frames; }
  void setLog(SoundLog*) override {}
  SampleSpan tickLength() const override { return {}; }
};

// Waits (bounded) until `done` holds, letting buffers go by.
template <typename Condition>
bool awaitBuffers(AudioOutput& output, Condition done) {
  for (int i = 0; i < 5000 && !done(); ++i) output.awaitBuffer();
  return done();
}

TEST(SdlSilentAudio, RunsTheSoundOnItsOwnClockUnderTheAudioLock) {
  std::vector<std::string> warnings;
  CountingSource source;
  AudioOutput output(OutputLevel{}, nullptr, "no sound card",
                     [&](std::string_view line) { warnings.emplace_back(line); });
  output.open();
  output.attach(source);
  ASSERT_EQ(warnings, (std::vector<std::string>{"no audio device: no sound card; playing silently"}));

  ASSERT_TRUE(awaitBuffers(output, [&] { return source.advanced > 0; }));
  EXPECT_EQ(source.rendered, 0u);  // nobody hears it: nothing is synthesised

  output.lock();
  const std::uint64_t held = source.advanced;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(source.advanced, held);
  output.unlock();
  ASSERT_TRUE(awaitBuffers(output, [&] { return source.advanced > held; }));

  output.close();
  const std::uint64_t closed = source.advanced;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(source.advanced, closed);
}

TEST(SdlSilentAudio, ARecordingGetsTheSamplesBeforeTheLevel) {
  SampleRing ring(1 << 16);
  CountingSource source;
  AudioOutput output(OutputLevel{0, true}, &ring, "none", [](std::string_view) {});
  output.attach(source);  // before the output opens, as the program's start may come first
  output.open();
  ASSERT_TRUE(awaitBuffers(output, [&] { return source.rendered >= 480; }));
  output.close();
  std::vector<std::int16_t> samples(1 << 16);
  const std::size_t got = ring.read(samples);
  EXPECT_EQ(got, source.rendered.load());
  EXPECT_EQ(samples[0], 1234);
  EXPECT_EQ(samples[got - 1], 1234);
  EXPECT_EQ(source.advanced, 0u);
}

// A source that says whether it is idle, and counts what it is asked for.
class IdleSource : public AudioSource {
 public:
  std::atomic<bool> idleNow{true};
  std::atomic<std::uint64_t> renderCalls{0};
  std::atomic<std::uint64_t> samples{0};  // rendered or advanced
  void render(std::span<std::int16_t> out) override {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    ++renderCalls;
    samples += out.size();
  }
  void advance(std::uint64_t frames) override { samples += frames; }
  void setLog(SoundLog*) override {}
  SampleSpan tickLength() const override { return {}; }
  bool idle() const override { return idleNow; }
};

class SdlAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_F(SdlAudioDevice, AnIdleSoundRestsTheDeviceThreadKeepingThePaceAndTheLockWakesIt) {
  IdleSource source;
  std::vector<std::string> warnings;
  AudioOutput output(OutputLevel{}, nullptr, "", [&](std::string_view line) { warnings.emplace_back(line); });
  const auto started = std::chrono::steady_clock::now();
  output.attach(source);
  output.open();
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  std::this_thread::sleep_for(800ms);

  // A buffer every 10.7 ms would be 75 of them; resting, a handful.
  EXPECT_LT(source.renderCalls, 30u);
  // The time rested still passed for the sound.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto expected = static_cast<std::uint64_t>(elapsed * AudioSource::sampleRate);
  EXPECT_GT(source.samples, expected * 7 / 10);
  EXPECT_LT(source.samples, expected + AudioSource::sampleRate / 5);

  // Taking the lock does not wait out a rest (each lasts up to 100 ms).
  std::vector<double> waits;
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(150ms);
    const auto before = std::chrono::steady_clock::now();
    output.lock();
    waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    output.unlock();
  }
  std::sort(waits.begin(), waits.end());
  EXPECT_LT(waits[2], 50.0);

  // What the program changes under the lock lands at the moment it does so,
  // not back at the start of a rest: the time rested so far has passed.
  std::this_thread::sleep_for(150ms);
  output.lock();
  const double lockedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto soundAt = static_cast<double>(source.samples.load()) / AudioSource::sampleRate;
  output.unlock();
  // (The device runs a few buffers ahead of the wall clock, never behind.)
  EXPECT_GT(soundAt, lockedAt - 0.02);
  EXPECT_LT(soundAt, lockedAt + 0.08);

  // A sound that is not idle gets every buffer again.
  source.idleNow = false;
  const std::uint64_t callsBefore = source.renderCalls;
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(source.renderCalls - callsBefore, 10u);
  output.close();
}

TEST_F(SdlAudioDevice, ARecordingGetsTheSilenceOfTheRests) {
  SampleRing ring(1 << 18);
  IdleSource source;
  AudioOutput output(OutputLevel{}, &ring, "", [](std::string_view) {});
  const auto started = std::chrono::steady_clock::now();
  output.attach(source);
  output.open();
  std::this_thread::sleep_for(600ms);
  output.close();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<std::int16_t> recorded(1 << 18);
  const std::size_t got = ring.read(recorded);
  EXPECT_EQ(got, source.samples.load());
  EXPECT_GT(got, static_cast<std::size_t>(elapsed * AudioSource::sampleRate * 0.7));
  EXPECT_EQ(ring.lost(), 0u);
}

}  // namespace
}  // namespace host::sdl
