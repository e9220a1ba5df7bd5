#include "console/sound/sample_clock.h"

namespace console {

std::uint64_t SampleClock::sampleOfTick(std::uint64_t tick) {
  return (tick * samplesPerTickNumerator + samplesPerTickDenominator - 1) /
         samplesPerTickDenominator;
}

std::uint64_t SampleClock::ticksIn(std::uint64_t samples) {
  return samples * samplesPerTickDenominator / samplesPerTickNumerator;
}

std::uint64_t SampleClock::samplesUntilNextTick() const {
  const std::uint64_t due = sampleOfTick(nextTick_);
  return due > samplePosition_ ? due - samplePosition_ : 0;
}

}  // namespace console
