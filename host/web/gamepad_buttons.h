// SPDX-License-Identifier: MIT
// The buttons of a browser gamepad with the standard layout, by their index
// in Gamepad.buttons: 0 bottom (A), 1 right (B), 2 left (X), 3 top (Y),
// 4 left shoulder, 8 back (select, view), 9 start (menu).
#pragma once

#include "host/common/pad_mapping.h"

namespace host::web {

constexpr PadButton standardPadButton(int index) {
  switch (index) {
    case 0: return PadButton::south;
    case 1: return PadButton::east;
    case 2: return PadButton::west;
    case 3: return PadButton::north;
    case 4: return PadButton::leftShoulder;
    case 8: return PadButton::back;
    case 9: return PadButton::start;
    default: return PadButton::other;
  }
}

// Gamepad.buttons of the standard layout has 17 entries.
inline constexpr int standardPadButtons = 17;

}  // namespace host::web
