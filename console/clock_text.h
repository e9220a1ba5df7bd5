// SPDX-License-Identifier: MIT
// The time of day as the game reads it.
#pragma once

#include "console/text.h"
#include "host/host.h"

namespace console {

// "HH:MM:SS", the seconds rounded by the hundredths, carrying into the
// minutes and hours.
Text timeOfDayText(const host::ClockReading& clock);

}  // namespace console
