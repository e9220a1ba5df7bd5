// SPDX-License-Identifier: MIT
#include "console/sound/sample_clock.h"

#include <limits>

namespace console {

namespace {

using Wide = unsigned __int128;

// Holds a result too large for 64 bits at the maximum instead of letting it wrap.
std::uint64_t narrowed(Wide value) {
  return value > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                           : static_cast<std::uint64_t>(value);
}

}  // namespace

std::uint64_t SampleClock::sampleOfTick(std::uint64_t tick) {
  // Adding the denominator less 1 rounds up: tick 1 is due at 82.388..., so it runs on sample 83.
  return narrowed((Wide(tick) * samplesPerTickNumerator + samplesPerTickDenominator - 1) / samplesPerTickDenominator);
}

std::uint64_t SampleClock::ticksIn(std::uint64_t samples) {
  return narrowed(Wide(samples) * samplesPerTickDenominator / samplesPerTickNumerator);
}

std::uint64_t SampleClock::samplesUntilNextTick() const {
  const std::uint64_t due = sampleOfTick(nextTick_);
  // An overdue tick gives 0 too; the unsigned difference would wrap.
  return due > samplePosition_ ? due - samplePosition_ : 0;
}

std::uint64_t SampleClock::ticksDueBefore(std::uint64_t sample) const {
  // Tick k falls before `sample` when k * N / D <= sample - 1.
  if (sample == 0) return 0;
  // The last tick at or before sample - 1. With nextTick_ 0, sample 83 gives last 0 and one tick;
  // sample 84 gives last 1 and two.
  const std::uint64_t last = narrowed(Wide(sample - 1) * samplesPerTickDenominator / samplesPerTickNumerator);
  return last >= nextTick_ ? last - nextTick_ + 1 : 0;
}

}  // namespace console
