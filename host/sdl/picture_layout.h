// SPDX-License-Identifier: MIT
// Where the 640 x 350 page lands in the window: a 4:3 picture, centred, with
// black bars where the window's shape differs, and the whole-number scale
// that keeps its pixels sharp and even.
#pragma once

#include <cstdint>

namespace host::sdl {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PagePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// The largest whole multiple of 640 x 480 that fits `usable` (at least 1x).
Size defaultWindowSize(Size usable);

// The largest 4:3 rectangle that fits `output`, centred in it. Empty when
// the output is.
Rect pictureRect(Size output);

// The size of the intermediate picture: the page scaled by whole numbers
// (each at least 1) so that it is at least `picture` in both directions.
// Drawn with nearest filtering and then smoothed down into `picture`, every
// page pixel covers the same area.
Size scaledPageSize(Size picture);

// The page pixel under window point (x, y), given the picture's rectangle in
// the same coordinates; points outside the picture are held to its edge.
PagePoint pagePointAt(int x, int y, Rect picture);

}  // namespace host::sdl
