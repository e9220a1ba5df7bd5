// SPDX-License-Identifier: MIT
#include "apps/window_icon.h"

#include <algorithm>
#include <cstddef>

#include "board/token_sprites.h"
#include "console/graphics_macro.h"
#include "console/screen.h"
#include "game/graphics.h"

namespace apps {

namespace {

constexpr int iconSize = 64;
// Rows of board blue above and below the figure.
constexpr int marginRows = 3;

}  // namespace

host::IconPicture windowIcon() {
  console::Screen page;
  page.setScreenMode(game::graphicsMode);
  for (const game::PaletteEntry& entry : game::gamePalette) page.setPalette(entry.attribute, entry.colourValue);
  page.clearScreen();
  console::drawMacro(page, board::token1Drawing);
  const host::Frame frame = page.frame();

  // The figure's extent on the page.
  int top = host::Frame::height;
  int bottom = -1;
  int left = host::Frame::width;
  int right = -1;
  for (int y = 0; y < host::Frame::height; ++y) {
    for (int x = 0; x < host::Frame::width; ++x) {
      if (frame.indices[static_cast<std::size_t>(y) * host::Frame::width + x] == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // A square of the 4:3 monitor around it: a page pixel is 640 * 3 / (350 * 4)
  // times as tall as it is wide, so the square is that many times wider in
  // page pixels than it is tall.
  const int rows = std::max(bottom - top + 1, 1) + 2 * marginRows;
  const int columns = rows * 640 * 3 / (350 * 4);
  const int regionTop = (top + bottom) / 2 - rows / 2;
  const int regionLeft = (left + right) / 2 - columns / 2;

  host::IconPicture icon;
  icon.size = iconSize;
  icon.pixels.resize(static_cast<std::size_t>(iconSize) * iconSize);
  for (int v = 0; v < iconSize; ++v) {
    const int y = std::clamp(regionTop + v * rows / iconSize, 0, host::Frame::height - 1);
    for (int u = 0; u < iconSize; ++u) {
      const int x = std::clamp(regionLeft + u * columns / iconSize, 0, host::Frame::width - 1);
      const std::uint8_t index = frame.indices[static_cast<std::size_t>(y) * host::Frame::width + x];
      icon.pixels[static_cast<std::size_t>(v) * iconSize + u] = frame.palette[index & 0x0F];
    }
  }
  return icon;
}

}  // namespace apps
