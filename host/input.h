// SPDX-License-Identifier: MIT
// The input role: the keyboard buffer and the mouse, polled.
//
// Threading: called from the program's thread only. Neither call waits for
// input; a host may let a little time go by in a poll (the idle rule).
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// A keystroke as the PC keyboard service reports it: a character code (0 for
// keys without one) and the key's scan code.
struct BiosKey {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// The mouse: `buttons` holds the PC button bits (host/pc_codes.h), 0 without
// a mouse; the position is in page pixels (0..639, 0..349).
struct MouseReading {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
  friend bool operator==(const MouseReading&, const MouseReading&) = default;
};

class Input {
 public:
  // Takes the oldest key of the keyboard buffer (the PC's held 15 keys), or
  // nothing.
  virtual std::optional<BiosKey> takeKey() = 0;
  virtual MouseReading mouse() = 0;

 protected:
  ~Input() = default;
};

}  // namespace host
