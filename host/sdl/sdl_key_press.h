// SPDX-License-Identifier: MIT
// Window-system input as the PC would see it: a key press (SDL key code and
// modifier state) as a KeyPress, a mouse button as its PC button bit.
#pragma once

#include <cstdint>

#include "host/common/keyboard_translator.h"

namespace host::sdl {

KeyPress keyPressOf(std::int32_t sdlKeycode, std::uint16_t sdlModifiers);

// The PC button bit (pc::leftButton, ...) of an SDL mouse button; 0 for the
// buttons the PC mouse does not have.
std::uint16_t pcButtonOf(std::uint8_t sdlButton);

}  // namespace host::sdl
