// SPDX-License-Identifier: MIT
// The sound's clocks in virtual time: 48 kHz samples and the source's ticks
// (of the length the source gives), in exact integers. The headless host
// schedules its virtual time by them: a wait for the sound lasts until the
// next tick.
#pragma once

#include <cstdint>

#include "host/audio_device.h"
#include "host/timebase.h"

namespace host::audio_clock {

using timebase::microsPerSecond;
using timebase::sampleHz;

using Wide = unsigned __int128;

// Samples whole by `us` microseconds: floor(us * 48000 / 1e6).
constexpr std::uint64_t samplesAt(std::uint64_t us) {
  return static_cast<std::uint64_t>(Wide(us) * sampleHz / microsPerSecond);
}

// Ticks of `tick` samples begun by `us`: floor(us * 48000 / 1e6 / tick).
constexpr std::uint64_t ticksAt(std::uint64_t us, SampleSpan tick) {
  return static_cast<std::uint64_t>(Wide(us) * sampleHz * tick.denominator / (Wide(microsPerSecond) * tick.numerator));
}

// The first microsecond by which `samples` samples are whole.
constexpr std::uint64_t timeOfSamples(std::uint64_t samples) {
  const Wide scaled = Wide(samples) * microsPerSecond;
  return static_cast<std::uint64_t>((scaled + sampleHz - 1) / sampleHz);
}

// The first microsecond after `us` by which the next tick and the sample it
// falls in are both done, so the source has surely run that tick.
constexpr std::uint64_t afterNextTick(std::uint64_t us, SampleSpan tick) {
  const Wide next = Wide(ticksAt(us, tick)) + 1;
  const Wide scaled = next * tick.numerator;
  const Wide tickSample = (scaled + tick.denominator - 1) / tick.denominator;  // the sample that starts at or after it
  return timeOfSamples(static_cast<std::uint64_t>(tickSample) + 1);
}

}  // namespace host::audio_clock
