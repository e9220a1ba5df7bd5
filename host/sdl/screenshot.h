// SPDX-License-Identifier: MIT
// Screenshots (PrintScreen or Ctrl+F5): the picture as the player sees it,
// 4:3 and sharp, and the raw indexed page beside it, in the current
// directory under names that no earlier screenshot has.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::sdl {

// The size of the picture as seen: the default window's.
inline constexpr int viewedWidth = 1280;
inline constexpr int viewedHeight = 960;

// The n-th screenshot's names (n from 1): "screenshot-0001.png" (as seen)
// and "screenshot-0001-page.png" (the page).
std::string screenshotFileName(int number);
std::string pageFileName(int number);

// The page as the 4:3 monitor showed it, viewedWidth x viewedHeight: each
// page pixel twice as wide, three times as tall, then the 1050 rows averaged
// down to 960 (a box filter), so edges stay sharp and every pixel keeps its
// share.
std::vector<Rgb> viewedPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette);

// Writes both pictures under the first free number. On success sets
// `savedName` (the picture as seen); on failure returns false and sets
// `error` to one line.
bool saveScreenshot(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette, std::string& savedName,
                    std::string& error);

}  // namespace host::sdl
