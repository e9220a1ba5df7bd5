// SPDX-License-Identifier: MIT
// The display role: shows finished pictures of the page.
//
// Threading: called from the program's thread only. The host copies what it
// needs before `present` returns; it may draw later on a thread of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/page_region.h"

namespace host {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A finished picture of the active page. The host shows it as it is: it
// knows nothing of text cells, attributes or EGA rules.
struct Frame {
  static constexpr int width = 640;
  static constexpr int height = 350;
  static constexpr int textColumns = 80;
  static constexpr int textRows = 25;

  // width * height colour indices, row by row from the top, each 0..15.
  std::span<const std::uint8_t> indices;
  // The colour shown for each index.
  std::array<Rgb, 16> palette{};
  // What differs from the frame presented before it: pixels outside these
  // rectangles are as they were (a change of palette or screen changes the
  // whole page). A host may copy and redraw only this part.
  PageRegion changed = PageRegion::wholePage();
};

// A square picture for the window's icon, row by row from the top.
struct IconPicture {
  int size = 0;
  std::vector<Rgb> pixels;  // size * size
};

class Display {
 public:
  // Makes `frame` the picture shown.
  virtual void present(const Frame& frame) = 0;
  // The picture the desktop shows for the program's window. A host without
  // a window ignores it.
  virtual void setIcon(const IconPicture& icon) { (void)icon; }

 protected:
  ~Display() = default;
};

}  // namespace host
