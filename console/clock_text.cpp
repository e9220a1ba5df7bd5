// SPDX-License-Identifier: MIT
#include "console/clock_text.h"

#include <cstdio>

namespace console {

Text timeOfDayText(const host::ClockReading& clock) {
  int hours = clock.hours;
  int minutes = clock.minutes;
  int seconds = clock.seconds;
  // With 50 hundredths, 23:59:59 becomes 23:59:60, then 23:60:00, 24:00:00 and finally 00:00:00.
  if (clock.hundredths >= 50) ++seconds;
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  if (hours >= 24) hours -= 24;  // the last half second before midnight reads as midnight
  char written[16];
  std::snprintf(written, sizeof written, "%02d:%02d:%02d", hours % 100, minutes % 100, seconds % 100);
  return written;
}

}  // namespace console
