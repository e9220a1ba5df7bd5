// SPDX-License-Identifier: MIT
// The machine's timebase, in one place: the 1 193 180 Hz timer clock, the
// player's tick of 2048 of its periods, and the 48 kHz sample rate. The rest
// is derived: a tick lasts 2048 / 1193180 s = 98304000 / 1193180 samples,
// which reduces to 4915200 / 59659 (about 82.39 samples); a sample lasts
// 59659 / 2400 timer periods.
//
// The console's sound counts in these. The hosts need only the sample rate:
// a host that keeps virtual time asks the sound for its tick's length.
#pragma once

#include <cstdint>
#include <numeric>

namespace host::timebase {

inline constexpr std::uint64_t timerHz = 1193180;
inline constexpr std::uint64_t periodsPerTick = 2048;
inline constexpr std::uint64_t sampleHz = 48000;
inline constexpr std::uint64_t microsPerSecond = 1000000;
inline constexpr std::uint64_t microsPerMs = 1000;

namespace detail {
inline constexpr std::uint64_t tickSamplesScaled = periodsPerTick * sampleHz;  // samples per tick * timerHz
inline constexpr std::uint64_t tickGcd = std::gcd(tickSamplesScaled, timerHz);
}  // namespace detail

// Samples per player tick as a fraction in lowest terms: 4915200 / 59659.
inline constexpr std::uint64_t samplesPerTickNumerator = detail::tickSamplesScaled / detail::tickGcd;
inline constexpr std::uint64_t samplesPerTickDenominator = timerHz / detail::tickGcd;
static_assert(samplesPerTickNumerator == 4915200 && samplesPerTickDenominator == 59659);

// Timer periods per sample as a fraction in lowest terms: 59659 / 2400
// (about 24.86). The speaker's phase counts in 1/2400 of a timer period.
inline constexpr std::uint64_t timerPeriodsPerSampleNumerator = timerHz / std::gcd(timerHz, sampleHz);
inline constexpr std::uint64_t timerPeriodsPerSampleDenominator = sampleHz / std::gcd(timerHz, sampleHz);
static_assert(timerPeriodsPerSampleNumerator == 59659 && timerPeriodsPerSampleDenominator == 2400);

}  // namespace host::timebase
