// SPDX-License-Identifier: MIT
// PC keyboard codes: what the keyboard service reports (character code and
// scan code) for a key with Shift, Ctrl and Alt, as on a US-layout keyboard.
// Both hosts build their BiosKeys here: the SDL2 host from key events, the
// headless host from the key names of its script.
#pragma once

#include <optional>
#include <string_view>

#include "host/host.h"

namespace host {

// The keys without a character of their own (plus Space, Enter, Tab, Esc and
// Backspace, whose character codes depend on the modifiers).
// clang-format off
enum class NamedKey {
  esc, enter, tab, backspace, space,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  up, down, left, right, home, end, pageUp, pageDown, insert, del,
};
// clang-format on

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keystroke of a named key. Nothing for a combination that the keyboard
// service does not report at all.
std::optional<BiosKey> namedKeyStroke(NamedKey key, KeyModifiers modifiers);

// The keystroke of the key that types the printable ASCII character `ch`
// (' ' .. '~') on a US layout. With Ctrl a letter gives 1 .. 26; with Alt a
// letter or digit gives code 0 and its Alt scan code; with Shift a letter
// gives its capital and a key of the upper rows its shifted character. Nothing for a
// character outside that range or a combination without a keystroke.
std::optional<BiosKey> characterKeyStroke(char ch, KeyModifiers modifiers);

// A typed character of the PC character set as the keyboard reports it: its
// code and, where a US-layout key types it, that key's scan code (0 otherwise).
BiosKey typedCharacter(unsigned char code);

// A key name as scripts and key lists write it: one printable character, or
// Esc Enter Tab Backspace Space F1..F12 Up Down Left Right Home End PgUp PgDn
// Ins Del, each with optional "Shift+", "Ctrl+" and "Alt+" in front (names and
// modifiers in any case; a lone character keeps its case). Nothing for a name
// that is not one of these or a combination without a keystroke.
std::optional<BiosKey> parseKeyName(std::string_view name);

}  // namespace host
