// SPDX-License-Identifier: MIT
// Turning a page of colour indices into the window texture's pixels, as the
// SDL2 host does for every new picture (target: well under 0.3 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/sdl/frame_pixels.h"

namespace {

void convertOnePage(benchmark::State& state) {
  const auto pitch = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(host::Frame::width) * host::Frame::height);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i * 37 + i / 640) % 16);
  std::array<host::Rgb, 16> palette{};
  for (int i = 0; i < 16; ++i) {
    palette[i] = host::Rgb{static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 13),
                           static_cast<std::uint8_t>(i * 5)};
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * host::Frame::height);
  for (auto _ : state) {
    host::sdl::convertFrame(indices, palette, pixels, pitch);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(indices.size()));
}

}  // namespace

// Pitch equal to the width, and a padded pitch as a texture may have.
BENCHMARK(convertOnePage)->Arg(640)->Arg(704)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
