// SPDX-License-Identifier: MIT
#include "host/common/keyboard_translator.h"

#include "host/common/pc_charset.h"

namespace host {

std::optional<BiosKey> KeyboardTranslator::keyDown(const KeyPress& press) {
  // Reset on each press: F1 sets the flag but types no text, so a flag left over from it would
  // swallow the next plain letter.
  swallowText_ = false;
  const bool withCtrlOrAlt = press.modifiers.ctrl || press.modifiers.alt;
  if (press.named) {
    // A plain or shifted Space types its character as text.
    if (*press.named == NamedKey::space && !withCtrlOrAlt) return std::nullopt;
    swallowText_ = true;
    return namedKeyStroke(*press.named, press.modifiers);
  }
  // A letter with Shift alone falls through to the empty return, and typed() delivers it.
  if (press.letterOrDigit != 0 && withCtrlOrAlt) {
    swallowText_ = true;
    return characterKeyStroke(press.letterOrDigit, press.modifiers);
  }
  return std::nullopt;
}

std::vector<BiosKey> KeyboardTranslator::typed(std::string_view utf8) {
  std::vector<BiosKey> keys;
  if (swallowText_) {
    // One call's text is dropped whole; later calls pass until keyDown sets the flag again.
    swallowText_ = false;
    return keys;
  }
  for (const unsigned char code : pcCharactersOf(utf8)) keys.push_back(typedCharacter(code));
  return keys;
}

}  // namespace host
