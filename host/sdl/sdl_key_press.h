// A window-system key press (SDL key code and modifier state) as a KeyPress.
#pragma once

#include <cstdint>

#include "host/sdl/keyboard_translator.h"

namespace host::sdl {

KeyPress keyPressOf(std::int32_t sdlKeycode, std::uint16_t sdlModifiers);

}  // namespace host::sdl
