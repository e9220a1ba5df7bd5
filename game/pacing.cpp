// SPDX-License-Identifier: MIT
#include "game/pacing.h"

#include <cmath>
#include <limits>

namespace game {

// Turns a pause into a whole number of passes and then into time: delayLimit divides, delayPasses
// takes the whole part, passesTime multiplies by a pass's length.
float delayLimit(float speed, float divisor) {
  volatile float limit = speed / divisor;  // single precision, rounded once
  return limit;
}

std::uint64_t delayPasses(float speed, float divisor) {
  const float limit = delayLimit(speed, divisor);
  if (!(limit >= 1.0f)) return 0;  // also NaN
  const double whole = std::floor(static_cast<double>(limit));
  // As a double the maximum rounds up to 2^64, so this catches values too large for the cast
  // below.
  if (whole >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(whole);
}

std::chrono::microseconds passesTime(std::uint64_t passes, std::chrono::microseconds length) {
  using Rep = std::chrono::microseconds::rep;
  if (length.count() <= 0) return std::chrono::microseconds{0};
  // Dividing first avoids overflowing the product.
  const auto most = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max() / length.count());
  if (passes >= most) return std::chrono::microseconds{std::numeric_limits<Rep>::max()};
  return length * static_cast<Rep>(passes);
}

}  // namespace game
