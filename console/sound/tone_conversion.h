// SPDX-License-Identifier: MIT
// Conversions shared by the music macro language and single tones: duration
// units to player ticks, frequencies to divisors of the 1 193 180 Hz clock,
// the pitch of a note, and the checks and rounding of a single tone.
#pragma once

#include <cstdint>

#include "console/sound/note_queue.h"
#include "host/timebase.h"

namespace console {

inline constexpr std::uint32_t timerClockHz = host::timebase::timerHz;
// The divisor of a silent entry: a rate above hearing.
inline constexpr std::uint16_t silentDivisor = 18;
inline constexpr int minToneHz = 37;
inline constexpr int maxToneHz = 32767;
// Duration units per clock tick (18.2 clock ticks a second) of a single tone.
inline constexpr float unitsPerClockTick = 22.0f;

// One and a half player ticks per unit, truncated, at most 65535.
std::uint16_t playerTicksOfUnits(std::uint32_t units);

// 1193180 div hz; silentDivisor for 0. `hz` is 0 or 37..32767.
std::uint16_t divisorOfFrequency(int hz);

// The frequency in Hz of `semitone` (0 = C .. 11 = B) in `octave` (0..6):
// the octave-6 table shifted right by 6 - octave bits, the last bit shifted
// out added back (halves round up).
int noteFrequency(int octave, int semitone);

// What a single tone's duration asks for.
struct ToneDuration {
  enum class Kind { stopAll, nothing, tone };
  Kind kind = Kind::nothing;
  std::uint32_t units = 0;  // for Kind::tone, 1..65535
};

// Checks a duration in clock ticks and converts it to units. Negative
// durations (sign bit set, so also -0), NaN and durations that round to
// 65536 or more fail with "Illegal function call".
ToneDuration toneDurationOf(float clockTicks);

// The counted entry of a single tone; a frequency other than 0 or 37..32767
// fails with "Illegal function call".
ToneEntry toneEntryOf(int frequency, std::uint32_t units);

}  // namespace console
