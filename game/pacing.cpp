#include "game/pacing.h"

#include <cmath>
#include <limits>

namespace game {

float delayLimit(float speed, float divisor) {
  volatile float limit = speed / divisor;  // single precision, rounded once
  return limit;
}

std::uint64_t delayPasses(float speed, float divisor) {
  const float limit = delayLimit(speed, divisor);
  if (!(limit >= 1.0f)) return 0;  // also NaN
  const double whole = std::floor(static_cast<double>(limit));
  if (whole >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(whole);
}

}  // namespace game
