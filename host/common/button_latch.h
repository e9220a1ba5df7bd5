// SPDX-License-Identifier: MIT
// The mouse buttons as a poll reports them. The program polls the buttons
// between its pauses, so a click whose press and release both fall between
// two polls would never be seen. As the PC mouse driver's press counters let
// a program see such a click, a press is latched: the next poll reports the
// button held even when it has been released since, and the poll after it
// reports it released.
#pragma once

#include <cstdint>

namespace host {

class ButtonLatch {
 public:
  // The buttons held from now on (1 left, 2 right, 4 middle, added).
  void set(std::uint16_t held) {
    pressedSincePoll_ |= static_cast<std::uint16_t>(held & ~held_);
    held_ = held;
  }

  // What a poll reports: the buttons held, and those pressed since the last
  // poll. Forgets the presses it reported.
  std::uint16_t poll() {
    const auto reported = static_cast<std::uint16_t>(held_ | pressedSincePoll_);
    pressedSincePoll_ = 0;
    return reported;
  }

  // The buttons held now, without the latched presses.
  std::uint16_t held() const { return held_; }

 private:
  std::uint16_t held_ = 0;
  std::uint16_t pressedSincePoll_ = 0;
};

}  // namespace host
