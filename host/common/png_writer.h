// SPDX-License-Identifier: MIT
// PNG files: indexed pictures (one byte per pixel in memory, colour indices
// 0..15, written as a 4-bit palette image whose palette holds the 16
// colours) and plain 8-bit RGB pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/host.h"

namespace host {

// Writes `indices` (width * height values, row by row, each 0..15) with
// `palette` to `path`, replacing any file there. On failure returns false and
// sets `error` to one line naming the file and the cause. The file holds
// nothing but the picture (no time stamp), so the same picture always gives
// the same bytes.
bool writeIndexedPng(const std::string& path, int width, int height, std::span<const std::uint8_t> indices,
                     const std::array<Rgb, 16>& palette, std::string& error);

// Writes width * height RGB pixels, row by row, to `path` in the same way.
bool writeRgbPng(const std::string& path, int width, int height, std::span<const Rgb> pixels, std::string& error);

}  // namespace host
