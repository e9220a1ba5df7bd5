// SPDX-License-Identifier: MIT
// When a program polls for input without doing anything else, the host lets
// time go by faster: after `streakLimit_us` of back-to-back empty polls,
// every further empty poll takes `idleStep_us`. A waiting program thus costs
// (almost) nothing, while a short burst of polls (a drained keyboard of a few
// thousand reads) runs at full speed. The headless host applies it to virtual
// time, the SDL2 host to the wall clock (it sleeps the idle step).
#pragma once

#include <cstdint>

namespace host {

class IdleRule {
 public:
  static constexpr std::uint64_t streakLimit_us = 5000;
  static constexpr std::uint64_t idleStep_us = 1000;

  // Something other than an empty poll happened at `now_us`: a pass of the
  // pacing loop, a key taken, a scripted event, a wait on the sound.
  void activity(std::uint64_t now_us) {
    streakStart_us_ = now_us;
    streaking_ = false;
  }

  // An empty poll at `now_us`. Returns how long the poll should take: 0 while
  // the streak is younger than the limit, the idle step after it.
  std::uint64_t emptyPoll(std::uint64_t now_us) {
    if (!streaking_) {
      streaking_ = true;
      streakStart_us_ = now_us;
      return 0;
    }
    return now_us - streakStart_us_ >= streakLimit_us ? idleStep_us : 0;
  }

  // Whether polls at `now_us` come after a long enough streak of empty ones.
  bool isIdle(std::uint64_t now_us) const { return streaking_ && now_us - streakStart_us_ >= streakLimit_us; }

  // How long the program has done nothing but poll, at `now_us`.
  std::uint64_t idleFor_us(std::uint64_t now_us) const { return streaking_ ? now_us - streakStart_us_ : 0; }

 private:
  std::uint64_t streakStart_us_ = 0;
  bool streaking_ = false;
};

}  // namespace host
