// SPDX-License-Identifier: MIT
#include "host/sdl/pass_deadline.h"

#include <algorithm>

namespace host::sdl {

SteadyTime PassDeadline::next(SteadyTime now, std::chrono::microseconds span) {
  SteadyTime start = now;
  if (last_ && now <= *last_ + catchUpWindow) start = *last_;
  // Cap absurd spans so the arithmetic cannot overflow (about 31 years is far
  // beyond any pause).
  constexpr std::chrono::microseconds longest{1'000'000'000'000'000ll};
  const auto length = std::clamp(span, std::chrono::microseconds::zero(), longest);
  last_ = start + length;
  return *last_;
}

}  // namespace host::sdl
