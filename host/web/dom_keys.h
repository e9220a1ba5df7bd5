// SPDX-License-Identifier: MIT
// The browser's key events as PC keystrokes: a KeyboardEvent's `key` and
// `code` with its modifiers, told apart the way the desktop's key presses
// are, so the same translator (named keys and Ctrl/Alt chords at once,
// characters as typed text) makes the keystrokes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/common/keyboard_translator.h"
#include "host/common/pc_keys.h"

namespace host::web {

struct DomModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The key press of a keydown: the named key for `key` ("Escape", "F1",
// "ArrowUp" ...), the letter or digit the layout gives it (from `key`, else
// from the physical `code` "KeyA"/"Digit1"), and the modifiers. Ctrl and Alt
// held together stand for AltGr, which types layout characters: they are
// dropped for keys without a name.
KeyPress domKeyPress(std::string_view key, std::string_view code, DomModifiers modifiers);

// The text a keydown types: `key` when it is one character, else empty.
std::string_view domTypedText(std::string_view key);

// Keys the browser keeps for itself (reload, developer tools, tabs, zoom):
// the page lets them through and does not queue them.
bool isBrowserShortcut(std::string_view key, DomModifiers modifiers);

// DOM MouseEvent.button (0 left, 1 middle, 2 right) as a button bit.
constexpr std::uint16_t domButtonBit(int button) {
  switch (button) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 2;
    default: return 0;
  }
}

}  // namespace host::web
