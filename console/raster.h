// SPDX-License-Identifier: MIT
// Clipping and rasterising of straight segments on the graphics page: pure
// functions of their arguments, shared by the line primitives and the strokes
// of the graphics macro language.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "console/screen.h"

namespace console::raster {

// The rectangle in which drawing takes effect, edges included.
struct Limits {
  int left = 0;
  int top = 0;
  int right = Screen::pageWidth - 1;
  int bottom = Screen::pageHeight - 1;
};

struct Segment {
  PixelPoint from;
  PixelPoint to;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Out-code of a point: 1 left of, 2 right of, 4 above, 8 below the limits.
int outCode(PixelPoint point, const Limits& limits);

// Cuts the segment to the limits (out-codes, moving the outer end onto one
// boundary at a time). The result keeps the end order the cutting left, which
// may be reversed; nothing when no part of the segment lies inside.
std::optional<Segment> clipSegment(PixelPoint from, PixelPoint to, const Limits& limits = {});

// Calls plot(x, y) for every pixel of the segment, both ends included, in
// drawing order: from the left end, stepping to the next row (column, for a
// steep segment) as soon as the true line lies a quarter pixel or more beyond
// the current one.
template <typename Plot>
void rasterise(PixelPoint from, PixelPoint to, Plot&& plot) {
  if (from.x > to.x) std::swap(from, to);
  const long dx = static_cast<long>(to.x) - from.x;
  const long dy = static_cast<long>(to.y) - from.y;
  const long absDy = std::labs(dy);
  const int stepY = dy >= 0 ? 1 : -1;
  int x = from.x;
  int y = from.y;
  if (absDy < dx) {
    long error = 4 * absDy - dx;
    for (long i = 0; i <= dx; ++i) {
      plot(x, y);
      if (error >= 0) {
        y += stepY;
        error += 4 * (absDy - dx);
      } else {
        error += 4 * absDy;
      }
      ++x;
    }
  } else if (dx > 0) {
    long error = 4 * dx - absDy;
    for (long i = 0; i <= absDy; ++i) {
      plot(x, y);
      if (error >= 0) {
        ++x;
        error += 4 * (dx - absDy);
      } else {
        error += 4 * dx;
      }
      y += stepY;
    }
  } else {
    for (long i = 0; i <= absDy; ++i) {
      plot(x, y);
      y += stepY;
    }
  }
}

// A line style: one bit per pixel, bit 15 first, rotating left, so a pattern
// runs on across several segments drawn with the same pen.
class StylePen {
 public:
  explicit StylePen(std::uint16_t pattern) : pattern_(pattern) {}
  // Whether the next pixel is drawn; moves the pattern on by one.
  bool next() {
    const bool draw = (pattern_ & 0x8000u) != 0;
    pattern_ = static_cast<std::uint16_t>((pattern_ << 1) | (pattern_ >> 15));
    return draw;
  }
  std::uint16_t pattern() const { return pattern_; }

 private:
  std::uint16_t pattern_;
};

}  // namespace console::raster
