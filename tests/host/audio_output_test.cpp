// Without an audio device the sound runs on a clock of its own: one warning,
// the player keeps moving, the audio lock holds it off, and a recording gets
// the samples.
#include <gtest/gtest.h>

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
  AudioOutput output(OutputLevel{}, nullptr, "no sound card", [&](std::string_view line) {
    warnings.emplace_back(line);
  });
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

}  // namespace
}  // namespace host::sdl
