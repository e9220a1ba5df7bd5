// SPDX-License-Identifier: MIT
// The pixels a test drew on the graphics page.
#pragma once

#include <set>
#include <utility>

#include "console/screen.h"

namespace testing_support {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel of the page that is not background (attribute 0).
inline PixelSet drawnPixels(const console::Screen& screen) {
  PixelSet pixels;
  for (int y = 0; y < console::Screen::pageHeight; ++y) {
    for (int x = 0; x < console::Screen::pageWidth; ++x) {
      if (screen.pixel(x, y) != 0) pixels.insert({x, y});
    }
  }
  return pixels;
}

}  // namespace testing_support
