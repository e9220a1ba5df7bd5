// SPDX-License-Identifier: MIT
#include "host/web/dom_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace host::web {
namespace {

// Sorts a browser keydown three ways: as a key press, as typed text and as a shortcut left to the
// browser. The functions share no state and don't call each other, so the caller combines their
// answers. A character typed with AltGr has neither name nor letter in the key press and arrives
// only through the typed text.
constexpr std::array<std::pair<std::string_view, NamedKey>, 27> namedKeys{{
    {"Escape", NamedKey::esc},
    {"Enter", NamedKey::enter},
    {"Tab", NamedKey::tab},
    {"Backspace", NamedKey::backspace},
    {" ", NamedKey::space},
    {"F1", NamedKey::f1},
    {"F2", NamedKey::f2},
    {"F3", NamedKey::f3},
    {"F4", NamedKey::f4},
    {"F5", NamedKey::f5},
    {"F6", NamedKey::f6},
    {"F7", NamedKey::f7},
    {"F8", NamedKey::f8},
    {"F9", NamedKey::f9},
    {"F10", NamedKey::f10},
    {"F11", NamedKey::f11},
    {"F12", NamedKey::f12},
    {"ArrowUp", NamedKey::up},
    {"ArrowDown", NamedKey::down},
    {"ArrowLeft", NamedKey::left},
    {"ArrowRight", NamedKey::right},
    {"Home", NamedKey::home},
    {"End", NamedKey::end},
    {"PageUp", NamedKey::pageUp},
    {"PageDown", NamedKey::pageDown},
    {"Insert", NamedKey::insert},
    {"Delete", NamedKey::del},
}};

// The table is searched by `key` first, so the layout's meaning wins over the physical key; `code`
// is only the fallback.
std::optional<NamedKey> namedKeyOf(std::string_view key, std::string_view code) {
  for (const auto& [name, named] : namedKeys) {
    if (key == name) return named;
  }
  // The number pad's Enter, and Space whose `key` a layout may change.
  if (code == "NumpadEnter") return NamedKey::enter;
  if (code == "Space") return NamedKey::space;
  return std::nullopt;
}

bool isLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Gives lower case, or 0 for neither. Key "!" with code "Digit1" gives '1'; a Cyrillic letter is
// two bytes long, so its "KeyA" gives 'a'.
char letterOrDigitOf(std::string_view key, std::string_view code) {
  if (key.size() == 1 && isLetterOrDigit(key[0]) && static_cast<unsigned char>(key[0]) < 0x80) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && std::isupper(static_cast<unsigned char>(code[3]))) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(code[3])));
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && std::isdigit(static_cast<unsigned char>(code[5]))) {
    return code[5];
  }
  return 0;
}

}  // namespace

KeyPress domKeyPress(std::string_view key, std::string_view code, DomModifiers modifiers) {
  KeyPress press;
  press.named = namedKeyOf(key, code);
  press.modifiers = KeyModifiers{modifiers.shift, modifiers.ctrl, modifiers.alt};
  // Named keys skip this branch and keep both modifiers, so Ctrl+Alt+F1 stays a chord.
  if (!press.named && modifiers.ctrl && modifiers.alt) {
    // AltGr: the character it types comes as text.
    press.modifiers.ctrl = press.modifiers.alt = false;
    return press;
  }
  press.letterOrDigit = letterOrDigitOf(key, code);
  return press;
}

std::string_view domTypedText(std::string_view key) {
  if (key.empty()) return {};
  // One UTF-8 encoded character: the lead byte says how many bytes follow.
  const auto lead = static_cast<unsigned char>(key[0]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // "é" has lead byte 0xC3 and two bytes, so it passes; "Enter" has length 1 by its lead byte but
  // five bytes, so it gives nothing. The view points into the caller's `key`.
  return key.size() == length ? key : std::string_view{};
}

bool isBrowserShortcut(std::string_view key, DomModifiers modifiers) {
  if (modifiers.meta) return true;
  if (key == "F5" || key == "F12") return true;
  // Comes before the Shift test, so Shift alone, Alt chords and AltGr characters are not taken for
  // shortcuts.
  if (!modifiers.ctrl || modifiers.alt) return false;
  if (modifiers.shift) return true;  // developer tools, reopen tab ...
  // Matching is exact, and Caps Lock changes the case of `key`, hence both cases of each letter.
  static constexpr std::array<std::string_view, 20> kept{"r",        "R", "w", "W", "t", "T",   "l",
                                                         "L",        "n", "N", "q", "Q", "Tab", "PageUp",
                                                         "PageDown", "+", "-", "=", "0", "F4"};
  for (const std::string_view k : kept) {
    if (key == k) return true;
  }
  return false;
}

}  // namespace host::web
