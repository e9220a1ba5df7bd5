// SPDX-License-Identifier: MIT
#include "host/common/time_of_day.h"

#include <cctype>
#include <cstdio>

namespace host {
namespace {

// Reads the two characters at `at` as 0..99. The length is tested first, so neither index runs
// past the text, and `value` is left alone on failure.
bool twoDigits(const std::string& text, std::size_t at, int& value) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    return false;
  }
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

}  // namespace

// Parses into a local reading and copies it out last, so a refused text leaves `time` as it was.
bool parseTimeOfDay(const std::string& text, ClockReading& time) {
  ClockReading parsed;
  // "HH:MM:SS" has 8 characters and ".hh" makes 11; the fixed positions below rely on this.
  if (text.size() != 8 && text.size() != 11) return false;
  if (!twoDigits(text, 0, parsed.hours) || text[2] != ':' || !twoDigits(text, 3, parsed.minutes) || text[5] != ':' ||
      !twoDigits(text, 6, parsed.seconds)) {
    return false;
  }
  if (text.size() == 11 && (text[8] != '.' || !twoDigits(text, 9, parsed.hundredths))) return false;
  if (parsed.hours > 23 || parsed.minutes > 59 || parsed.seconds > 59) return false;
  time = parsed;
  return true;
}

std::string formatTimeOfDay(const ClockReading& time) {
  // Each field is at most three characters, even a negative one ("-99"), so 12, three separators
  // and the terminator fill 16.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours % 100, time.minutes % 100, time.seconds % 100,
                time.hundredths % 100);
  return text;
}

ClockReading timeOfDayAfter(const ClockReading& start, std::uint64_t elapsed_us) {
  constexpr std::uint64_t centisecondsPerDay = 24ull * 60 * 60 * 100;
  const std::uint64_t startCentiseconds =
      ((static_cast<std::uint64_t>(start.hours) * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  // Whole hundredths only; the remainder wraps at midnight: 23:59:59.50 plus 1,000,000 us is
  // 8639950 + 100, which leaves 50, or 00:00:00.50.
  const std::uint64_t centiseconds = (startCentiseconds + elapsed_us / 10000) % centisecondsPerDay;
  ClockReading reading;
  reading.hundredths = static_cast<int>(centiseconds % 100);
  reading.seconds = static_cast<int>(centiseconds / 100 % 60);
  reading.minutes = static_cast<int>(centiseconds / 6000 % 60);
  reading.hours = static_cast<int>(centiseconds / 360000);
  return reading;
}

}  // namespace host
