// The sound's clocks in virtual time: 48 kHz samples and the player's ticks
// (every 2048 periods of the 1 193 180 Hz timer clock), in exact integers.
#pragma once

#include <cstdint>

namespace host::audio_clock {

inline constexpr std::uint64_t timerHz = 1193180;
inline constexpr std::uint64_t periodsPerTick = 2048;
inline constexpr std::uint64_t sampleHz = 48000;
inline constexpr std::uint64_t microsPerSecond = 1000000;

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
