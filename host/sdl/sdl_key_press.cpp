// SPDX-License-Identifier: MIT
#include "host/sdl/sdl_key_press.h"

#include <SDL.h>

#include "host/pc_codes.h"

namespace host::sdl {

namespace {

// Translates SDL key codes, modifier masks and mouse button numbers into the host's own values,
// keeping no state between calls. keyPressOf fills in the modifiers, asks namedKeyOf for a named
// key and separately tests for a letter or digit; a key that is neither still yields a KeyPress
// carrying its modifiers. namedKeyOf first tries the keys whose meaning is fixed, keypad Enter
// among them, and reaches the keypad's cursor meanings only with Num Lock off.
std::optional<NamedKey> namedKeyOf(SDL_Keycode code, bool numLock) {
  switch (code) {
    case SDLK_ESCAPE: return NamedKey::esc;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return NamedKey::enter;
    case SDLK_TAB: return NamedKey::tab;
    case SDLK_BACKSPACE: return NamedKey::backspace;
    case SDLK_SPACE: return NamedKey::space;
    case SDLK_F1: return NamedKey::f1;
    case SDLK_F2: return NamedKey::f2;
    case SDLK_F3: return NamedKey::f3;
    case SDLK_F4: return NamedKey::f4;
    case SDLK_F5: return NamedKey::f5;
    case SDLK_F6: return NamedKey::f6;
    case SDLK_F7: return NamedKey::f7;
    case SDLK_F8: return NamedKey::f8;
    case SDLK_F9: return NamedKey::f9;
    case SDLK_F10: return NamedKey::f10;
    case SDLK_F11: return NamedKey::f11;
    case SDLK_F12: return NamedKey::f12;
    case SDLK_UP: return NamedKey::up;
    case SDLK_DOWN: return NamedKey::down;
    case SDLK_LEFT: return NamedKey::left;
    case SDLK_RIGHT: return NamedKey::right;
    case SDLK_HOME: return NamedKey::home;
    case SDLK_END: return NamedKey::end;
    case SDLK_PAGEUP: return NamedKey::pageUp;
    case SDLK_PAGEDOWN: return NamedKey::pageDown;
    case SDLK_INSERT: return NamedKey::insert;
    case SDLK_DELETE: return NamedKey::del;
    default: break;
  }
  // The keypad is a cursor block while Num Lock is off.
  if (numLock) return std::nullopt;
  switch (code) {
    case SDLK_KP_8: return NamedKey::up;
    case SDLK_KP_2: return NamedKey::down;
    case SDLK_KP_4: return NamedKey::left;
    case SDLK_KP_6: return NamedKey::right;
    case SDLK_KP_7: return NamedKey::home;
    case SDLK_KP_1: return NamedKey::end;
    case SDLK_KP_9: return NamedKey::pageUp;
    case SDLK_KP_3: return NamedKey::pageDown;
    case SDLK_KP_0: return NamedKey::insert;
    case SDLK_KP_PERIOD: return NamedKey::del;
    default: return std::nullopt;
  }
}

}  // namespace

KeyPress keyPressOf(std::int32_t sdlKeycode, std::uint16_t sdlModifiers) {
  KeyPress press;
  press.modifiers.shift = (sdlModifiers & KMOD_SHIFT) != 0;
  press.modifiers.ctrl = (sdlModifiers & KMOD_CTRL) != 0;
  // Only the left Alt counts, since many layouts use the right one as AltGr to type characters;
  // Shift and Ctrl count from either side.
  press.modifiers.alt = (sdlModifiers & KMOD_LALT) != 0;
  press.named = namedKeyOf(sdlKeycode, (sdlModifiers & KMOD_NUM) != 0);
  // SDL's codes for these keys are their ASCII values, lowercase for letters, so Shift+A arrives
  // as 97 and gives 'a' with shift set. Keypad digits lie outside both ranges: with Num Lock on,
  // keypad 8 gives neither a named key nor a digit.
  if ((sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) || (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)) {
    press.letterOrDigit = static_cast<char>(sdlKeycode);
  }
  return press;
}

std::uint16_t pcButtonOf(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return pc::leftButton;
    case SDL_BUTTON_RIGHT: return pc::rightButton;
    case SDL_BUTTON_MIDDLE: return pc::middleButton;
    default: return 0;
  }
}

}  // namespace host::sdl
