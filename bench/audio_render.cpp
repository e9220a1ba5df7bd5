// SPDX-License-Identifier: MIT
// CPU time of the audio callback: one second of sound rendered in 512-frame
// callbacks while a busy tune plays (high notes without gaps, the most edges
// per second the game's tunes come near). The time per iteration is the CPU
// per second of sound; "core_percent" is the share of one core it takes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "console/sound/sound.h"
#include "tests/support/fake_host.h"

namespace {

class IdleWatch : public host::SoundLog {
 public:
  bool idle = true;
  void played(std::uint64_t, bool, std::uint16_t, std::uint16_t) override { idle = false; }
  void idled(std::uint64_t) override { idle = true; }
  void stopped(std::uint64_t) override { idle = true; }
};

constexpr const char* busyTune = "MB ML T120 L16 O6 CDEFGAB O5 CDEFGAB O4 CDEFG";

void BM_RenderOneSecondOfBusyTune(benchmark::State& state) {
  testing_support::FakeHost host;
  console::Sound sound(host);
  host.attachAudio(sound);
  IdleWatch watch;
  sound.setLog(&watch);
  std::array<std::int16_t, 512> buffer{};
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int frames = 0; frames < host::AudioSource::sampleRate; frames += 512) {
      if (watch.idle) sound.playMusic(busyTune);
      sound.render(buffer);
      sum += buffer[100];
    }
  }
  benchmark::DoNotOptimize(sum);
  // Seconds of CPU per second of sound, as a percentage.
  state.counters["core_percent"] = benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderOneSecondOfBusyTune)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
