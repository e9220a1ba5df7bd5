// SPDX-License-Identifier: MIT
// A short digest of a page as shown (its colour indices and palette), to
// tell in a trace beside it whether two runs showed the same pictures.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "host/display.h"

namespace host {

// 16 hex digits (64-bit FNV-1a over the indices, then the palette's bytes).
inline std::string pageDigest(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (const std::uint8_t index : indices) mix(index);
  for (const Rgb& colour : palette) {
    mix(colour.r);
    mix(colour.g);
    mix(colour.b);
  }
  constexpr char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xF];
  return text;
}

}  // namespace host
