// SPDX-License-Identifier: MIT
// The window's icon: player 1's token on the board's blue.
#include "apps/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(WindowIcon, ShowsPlayer1sTokenCentredOnTheBoardsBlue) {
  const host::IconPicture icon = apps::windowIcon();
  ASSERT_EQ(icon.size, 64);
  ASSERT_EQ(icon.pixels.size(), 64u * 64u);
  const host::Rgb blue{0, 0, 170};
  const host::Rgb green{0, 255, 0};  // colour value 18, token 1's
  for (const int corner : {0, 63, 64 * 63, 64 * 64 - 1}) EXPECT_EQ(icon.pixels[static_cast<std::size_t>(corner)], blue);
  const auto tokenPixels = std::count(icon.pixels.begin(), icon.pixels.end(), green);
  EXPECT_GT(tokenPixels, 150);
  EXPECT_EQ(tokenPixels + std::count(icon.pixels.begin(), icon.pixels.end(), blue), 64 * 64);
  // The figure is centred: as much of it left of the middle as right of it.
  long left = 0;
  long right = 0;
  for (int v = 0; v < 64; ++v) {
    for (int u = 0; u < 64; ++u) {
      if (icon.pixels[static_cast<std::size_t>(v) * 64 + u] == green) (u < 32 ? left : right) += 1;
    }
  }
  EXPECT_NEAR(static_cast<double>(left) / static_cast<double>(right), 1.0, 0.35);
}

}  // namespace
