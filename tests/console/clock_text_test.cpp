// SPDX-License-Identifier: MIT
// The time-of-day text and its rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/clock_text.h"

namespace {

// From 50 hundredths on, the time moves to the next second, and the carry runs through minutes and
// hours: 12:30:59.50 gives 12:31:00, and 23:59:59.50 wraps to 00:00:00.
TEST(TimeOfDayText, RoundsByTheHundredthsWithCarries) {
  struct Case {
    host::ClockReading clock;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{9, 5, 7, 0}, "09:05:07"},     {{10, 15, 29, 49}, "10:15:29"}, {{10, 15, 29, 50}, "10:15:30"},
      {{12, 30, 59, 50}, "12:31:00"}, {{10, 59, 59, 70}, "11:00:00"}, {{23, 59, 59, 50}, "00:00:00"},
      {{0, 0, 0, 99}, "00:00:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::timeOfDayText(c.clock), c.text) << c.text;
  }
}

}  // namespace
