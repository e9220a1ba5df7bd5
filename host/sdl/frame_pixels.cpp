// SPDX-License-Identifier: MIT
#include "host/sdl/frame_pixels.h"

#include <cstddef>

namespace host::sdl {

// Builds sixteen finished pixels once per call, then looks up each index row by row, leaving any
// padding beyond the frame's width untouched.
bool convertFrame(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette,
                  std::span<std::uint32_t> pixels, int pitchPixels) {
  constexpr std::size_t width = Frame::width;
  constexpr std::size_t height = Frame::height;
  if (pitchPixels < Frame::width || indices.size() < width * height) return false;
  const auto pitch = static_cast<std::size_t>(pitchPixels);
  // The last row needs only its width, so a buffer without padding at its very end still fits.
  if (pixels.size() < pitch * (height - 1) + width) return false;

  std::array<std::uint32_t, 16> lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) lookup[i] = argbPixel(palette[i]);

  const std::uint8_t* source = indices.data();
  std::uint32_t* row = pixels.data();
  for (std::size_t y = 0; y < height; ++y) {
    // The mask keeps the lookup inside the table: 0x1F reads entry 15.
    for (std::size_t x = 0; x < width; ++x) row[x] = lookup[source[x] & 0x0F];
    source += width;
    row += pitch;
  }
  return true;
}

}  // namespace host::sdl
