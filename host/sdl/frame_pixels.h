// SPDX-License-Identifier: MIT
// Turning a frame's colour indices into the 32-bit pixels of the window's
// streaming texture.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/host.h"

namespace host::sdl {

// One palette colour as an ARGB8888 pixel (alpha fully opaque).
constexpr std::uint32_t argbPixel(Rgb colour) {
  return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

// Writes Frame::width x Frame::height ARGB8888 pixels for `indices` (one
// byte per pixel, only the low four bits count) through `palette`.
// `pitchPixels` is the distance between the starts of two rows of `pixels`
// (at least Frame::width); `pixels` holds at least pitchPixels * (height-1) +
// width entries. Returns false (writing nothing) when the sizes do not fit.
bool convertFrame(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette,
                  std::span<std::uint32_t> pixels, int pitchPixels);

}  // namespace host::sdl
