// SPDX-License-Identifier: MIT
// A time of day as the options and recordings write it: "HH:MM:SS.hh".
#pragma once

#include <cstdint>
#include <string>

#include "host/pacing_clock.h"

namespace host {

// "HH:MM:SS.hh" (the hundredths may be left out) as a time of day.
bool parseTimeOfDay(const std::string& text, ClockReading& time);
std::string formatTimeOfDay(const ClockReading& time);
// The time of day `elapsed_us` after `start`, round the clock.
ClockReading timeOfDayAfter(const ClockReading& start, std::uint64_t elapsed_us);

}  // namespace host
