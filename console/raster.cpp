// SPDX-License-Identifier: MIT
#include "console/raster.h"

#include <cstdint>

namespace console::raster {

namespace {

// Wide enough for the product of two differences of int coordinates.
__extension__ using Wide = __int128;

// (a * b) / denominator, the exact quotient rounded to the nearest whole
// number, halves away from zero. denominator is never 0 here, and the result
// lies between 0 and a, so it fits.
std::int64_t roundedQuotient(std::int64_t a, std::int64_t b, std::int64_t denominator) {
  const Wide numerator = static_cast<Wide>(a) * b;
  const bool negative = (numerator < 0) != (denominator < 0);
  const Wide n = numerator < 0 ? -numerator : numerator;
  const Wide d = denominator < 0 ? -static_cast<Wide>(denominator) : denominator;
  const Wide magnitude = (2 * n + d) / (2 * d);
  return static_cast<std::int64_t>(negative ? -magnitude : magnitude);
}

int code(std::int64_t x, std::int64_t y, const Limits& limits) {
  int c = 0;
  if (x < limits.left) c |= 1;
  if (x > limits.right) c |= 2;
  if (y < limits.top) c |= 4;
  if (y > limits.bottom) c |= 8;
  return c;
}

}  // namespace

int outCode(PixelPoint point, const Limits& limits) { return code(point.x, point.y, limits); }

std::optional<Segment> clipSegment(PixelPoint from, PixelPoint to, const Limits& limits) {
  // Work in 64 bits: the ends may be anywhere in the int range.
  std::int64_t x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
  int code1 = code(x1, y1, limits);
  int code2 = code(x2, y2, limits);
  // Each move puts an outer end on a boundary it was beyond, so at most four
  // moves settle the segment; the bound only guards against a fault.
  for (int pass = 0; pass < 8; ++pass) {
    if ((code1 | code2) == 0) {
      return Segment{{static_cast<int>(x1), static_cast<int>(y1)}, {static_cast<int>(x2), static_cast<int>(y2)}};
    }
    if ((code1 & code2) != 0) return std::nullopt;
    if (code1 == 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(code1, code2);
    }
    const int bit = code1 & -code1;
    if (bit == 1 || bit == 2) {
      const std::int64_t xNew = bit == 1 ? limits.left : limits.right;
      y1 += roundedQuotient(y2 - y1, xNew - x1, x2 - x1);
      x1 = xNew;
    } else {
      const std::int64_t yNew = bit == 4 ? limits.top : limits.bottom;
      x1 += roundedQuotient(x2 - x1, yNew - y1, y2 - y1);
      y1 = yNew;
    }
    code1 = code(x1, y1, limits);
  }
  return std::nullopt;
}

}  // namespace console::raster
