// SPDX-License-Identifier: MIT
// Rounding to a whole number the way every coordinate, index and duration of
// the console is rounded: to the nearest, halves to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), whatever the floating-point environment says.
#pragma once

#include <cmath>

namespace console {

inline double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return below + 1.0;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace console
