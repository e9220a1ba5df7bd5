// SPDX-License-Identifier: MIT
// The player's tick counted against the 48 kHz output sample clock in exact
// integers, so tempo never drifts.
//
// A tick is 2048 periods of the 1 193 180 Hz clock: 98304000 / 1193180 =
// 4915200 / 59659 = 82.388... samples. Tick k falls on the first sample at or
// after its exact time, sample ceil(k * 4915200 / 59659). The products are
// taken in 128 bits, so no count of ticks or samples a 64-bit clock can hold
// overflows them.
#pragma once

#include <cstdint>

#include "host/timebase.h"

namespace console {

class SampleClock {
 public:
  static constexpr std::uint64_t samplesPerTickNumerator = host::timebase::samplesPerTickNumerator;
  static constexpr std::uint64_t samplesPerTickDenominator = host::timebase::samplesPerTickDenominator;

  // The sample on which tick `tick` runs.
  static std::uint64_t sampleOfTick(std::uint64_t tick);
  // Whole player ticks of time in the first `samples` samples.
  static std::uint64_t ticksIn(std::uint64_t samples);

  std::uint64_t samplePosition() const { return samplePosition_; }
  // The number of the next tick to run.
  std::uint64_t nextTick() const { return nextTick_; }
  // Samples from now until the next tick is due (0: due now).
  std::uint64_t samplesUntilNextTick() const;
  // The time since the start, in player ticks (rounded down).
  std::uint64_t elapsedTicks() const { return ticksIn(samplePosition_); }

  // How many ticks, from the next one on, fall on samples before `sample`.
  std::uint64_t ticksDueBefore(std::uint64_t sample) const;

  // Marks the next tick as run; call only when it is due.
  void takeTick() { ++nextTick_; }
  // Marks the next `count` ticks as run (ticks that changed nothing, passed
  // in one step); at most ticksDueBefore of the end of the samples to come.
  void takeTicks(std::uint64_t count) { nextTick_ += count; }
  // Moves the sample position on by `samples`; never past a due tick.
  void passSamples(std::uint64_t samples) { samplePosition_ += samples; }

 private:
  std::uint64_t samplePosition_ = 0;
  std::uint64_t nextTick_ = 0;
};

}  // namespace console
