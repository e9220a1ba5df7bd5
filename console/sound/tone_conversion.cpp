// SPDX-License-Identifier: MIT
#include "console/sound/tone_conversion.h"

#include <array>
#include <cmath>

#include "console/errors.h"
#include "console/rounding.h"

namespace console {

namespace {

// Octave 6 in Hz, C to B: the equal-tempered scale with A at 7040 Hz.
constexpr std::array<int, 12> octaveSixHz = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};

// Both ceilings are the largest 16-bit value: playerTicksOfUnits narrows its ticks to 16 bits, and
// header and code hold units to the same top.
constexpr std::uint32_t maxEntryTicks = 65535;
constexpr std::uint32_t maxToneUnits = 65535;
constexpr double firstTooLongClockTicks = 65536.0;

}  // namespace

std::uint16_t playerTicksOfUnits(std::uint32_t units) {
  // The product is formed in 64 bits so that a large unit count cannot wrap before the clamp.
  // 43690 units give exactly 65535 ticks; from 43691 on the clamp takes over.
  const std::uint64_t ticks = std::uint64_t{3} * units / 2;
  return static_cast<std::uint16_t>(ticks > maxEntryTicks ? maxEntryTicks : ticks);
}

std::uint16_t divisorOfFrequency(int hz) {
  if (hz <= 0) return silentDivisor;
  return static_cast<std::uint16_t>(timerClockHz / static_cast<std::uint32_t>(hz));
}

int noteFrequency(int octave, int semitone) {
  const int value = octaveSixHz.at(static_cast<std::size_t>(semitone));
  const int shift = 6 - octave;
  if (shift <= 0) return value;
  // Adds back the last bit shifted out: 4435 one octave down is 2217 + 1 = 2218. Octave 6 has
  // returned above, so shift - 1 is never negative here.
  return (value >> shift) + ((value >> (shift - 1)) & 1);
}

ToneDuration toneDurationOf(float clockTicks) {
  // Must come before the zero test, because -0 compares equal to 0 and would otherwise pass as
  // stopAll.
  if (std::signbit(clockTicks) || std::isnan(clockTicks)) fail(message::illegalFunctionCall);
  if (clockTicks == 0.0f) return {ToneDuration::Kind::stopAll, 0};
  // Tests the rounded value, so 65535.5 already fails.
  if (roundHalfEven(clockTicks) >= firstTooLongClockTicks) fail(message::illegalFunctionCall);
  // The product is formed in single precision, as the duration is given.
  const float product = clockTicks * unitsPerClockTick;
  const double units = roundHalfEven(product);
  // A tiny positive duration ends here and not as stopAll: 0.02 ticks make 0.44 units, which round
  // to 0.
  if (units <= 0.0) return {ToneDuration::Kind::nothing, 0};
  return {ToneDuration::Kind::tone, units > maxToneUnits ? maxToneUnits : static_cast<std::uint32_t>(units)};
}

ToneEntry toneEntryOf(int frequency, std::uint32_t units) {
  if (frequency != 0 && (frequency < minToneHz || frequency > maxToneHz)) {
    fail(message::illegalFunctionCall);
  }
  return ToneEntry{true, playerTicksOfUnits(units), divisorOfFrequency(frequency)};
}

}  // namespace console
