// SPDX-License-Identifier: MIT
// Scaling the page into the window's picture by the CPU, as the SDL2 host
// does without a graphics processor: the whole picture (a new window size,
// the first picture) and the die's 40 x 42 pixels (37 times a second while
// it rolls), at the default window and fullscreen sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/display.h"
#include "host/sdl/picture_scaler.h"

namespace {

std::vector<std::uint32_t> noisyPage() {
  std::vector<std::uint32_t> page(static_cast<std::size_t>(host::Frame::width) * host::Frame::height);
  for (std::size_t i = 0; i < page.size(); ++i)
    page[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFF);
  return page;
}

void scale(benchmark::State& state, bool whole) {
  const host::sdl::Size output{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  host::sdl::PictureScaler scaler;
  scaler.setOutput(output);
  const std::vector<std::uint32_t> page = noisyPage();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output.width) * output.height);
  const host::sdl::Rect die = scaler.outputRectFor(host::PageRect{120, 308, 40, 42});
  for (auto _ : state) {
    if (whole) {
      scaler.scaleAll(page, pixels.data(), output.width);
    } else {
      scaler.scale(page, die, pixels.data(), output.width);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

void scaleWholePicture(benchmark::State& state) { scale(state, true); }
void scaleDieFace(benchmark::State& state) { scale(state, false); }

}  // namespace

BENCHMARK(scaleWholePicture)->Args({1280, 960})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(scaleDieFace)->Args({1280, 960})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
