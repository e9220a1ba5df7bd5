// SPDX-License-Identifier: MIT
// The running deadline of the pacing loop's passes. Consecutive calls that
// come back close to the last deadline count on from it, so a run of passes
// keeps its pace exactly however late each sleep wakes; a call after a
// longer break counts from now.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace host::sdl {

using SteadyTime = std::chrono::steady_clock::time_point;

class PassDeadline {
 public:
  // How late a call may come after the last deadline and still count on
  // from it.
  static constexpr std::chrono::microseconds catchUpWindow{2000};

  // The deadline `span` after `now` (or after the last deadline); remembers it.
  SteadyTime next(SteadyTime now, std::chrono::microseconds span);

 private:
  std::optional<SteadyTime> last_;
};

}  // namespace host::sdl
