// The sound's clocks in virtual time: 48 kHz samples and the player's ticks
// (host/timebase.h), in exact integers. The headless host schedules its
// virtual time by them: a wait for the sound lasts until the next tick.
#pragma once

#include <cstdint>

#include "host/timebase.h"

namespace host::audio_clock {

using timebase::microsPerSecond;
using timebase::periodsPerTick;
using timebase::sampleHz;
using timebase::timerHz;

using Wide = unsigned __int128;

// Samples whole by `us` microseconds: floor(us * 48000 / 1e6).
constexpr std::uint64_t samplesAt(std::uint64_t us) {
  return static_cast<std::uint64_t>(Wide(us) * sampleHz / microsPerSecond);
}

// Player ticks begun by `us`: floor(us / (2048 / 1193180 s)).
constexpr std::uint64_t ticksAt(std::uint64_t us) {
  return static_cast<std::uint64_t>(Wide(us) * timerHz / (Wide(periodsPerTick) * microsPerSecond));
}

// The first microsecond by which `samples` samples are whole.
constexpr std::uint64_t timeOfSamples(std::uint64_t samples) {
  const Wide scaled = Wide(samples) * microsPerSecond;
  return static_cast<std::uint64_t>((scaled + sampleHz - 1) / sampleHz);
}

// The first microsecond after `us` by which the next player tick and the
// sample it falls in are both done, so the player has surely run that tick.
constexpr std::uint64_t afterNextTick(std::uint64_t us) {
  const Wide tick = Wide(ticksAt(us)) + 1;
  const Wide scaled = tick * periodsPerTick * sampleHz;
  const Wide tickSample = (scaled + timerHz - 1) / timerHz;  // the sample that starts at or after it
  return timeOfSamples(static_cast<std::uint64_t>(tickSample) + 1);
}

}  // namespace host::audio_clock
