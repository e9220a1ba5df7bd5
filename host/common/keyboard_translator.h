// SPDX-License-Identifier: MIT
// Key events and typed text as PC keystrokes. A key press either is a
// keystroke by itself (named keys, Ctrl or Alt with a letter or digit) or
// waits for the text it types, so characters follow the user's layout; text
// that a keystroke already stood for is not delivered twice.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "host/common/pc_keys.h"
#include "host/host.h"

namespace host {

// A key press, told apart from the window system's key codes.
struct KeyPress {
  std::optional<NamedKey> named;  // Esc, Enter, F1, Up ...
  char letterOrDigit = 0;         // 'a'..'z' or '0'..'9' as the layout places it, else 0
  KeyModifiers modifiers;         // alt: the left Alt key (right Alt types layout characters)
};

class KeyboardTranslator {
 public:
  // The keystroke the press makes by itself, or nothing when its text (if
  // any) follows as typed text.
  std::optional<BiosKey> keyDown(const KeyPress& press);
  // The keystrokes of typed text; empty when the text belongs to the press
  // just reported as a keystroke.
  std::vector<BiosKey> typed(std::string_view utf8);

 private:
  bool swallowText_ = false;
};

}  // namespace host
