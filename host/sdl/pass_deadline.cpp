#include "host/sdl/pass_deadline.h"

namespace host::sdl {

SteadyTime PassDeadline::next(SteadyTime now, std::uint64_t passes) {
  SteadyTime start = now;
  if (last_ && now <= *last_ + catchUpWindow) start = *last_;
  // Cap absurd pass counts so the arithmetic cannot overflow (about 292
  // thousand years in nanoseconds is far beyond any pause).
  constexpr std::uint64_t maxPasses = 1'000'000'000'000ull;
  const auto length = passLength * static_cast<std::int64_t>(passes < maxPasses ? passes : maxPasses);
  last_ = start + length;
  return *last_;
}

}  // namespace host::sdl
