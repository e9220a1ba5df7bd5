// SPDX-License-Identifier: MIT
// The pacing clock role: the time of day, and time let pass by the pacing
// loop.
//
// Threading: called from the program's thread only. `letPass` sleeps until
// its deadline (no busy wait); a single-threaded host (the browser) yields to
// its event loop there.
#pragma once

#include <chrono>

namespace host {

struct ClockReading {
  int hours = 0;       // 0..23
  int minutes = 0;     // 0..59
  int seconds = 0;     // 0..59
  int hundredths = 0;  // 0..99
};

class PacingClock {
 public:
  // Polls the time of day.
  virtual ClockReading clock() = 0;

  // Lets `span` go by, counted on from the previous deadline when the call
  // follows it closely, so a run of calls keeps its pace exactly.
  virtual void letPass(std::chrono::microseconds span) = 0;

 protected:
  ~PacingClock() = default;
};

}  // namespace host
