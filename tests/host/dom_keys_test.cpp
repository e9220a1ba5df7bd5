// SPDX-License-Identifier: MIT
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/keyboard_translator.h"

namespace {

using host::BiosKey;
using host::web::DomModifiers;

// The keystrokes one keydown makes, as the web host makes them: the key by
// itself, or the text it types.
std::vector<BiosKey> strokesOf(const std::string& key, const std::string& code, DomModifiers modifiers) {
  host::KeyboardTranslator translator;
  const host::KeyPress press = host::web::domKeyPress(key, code, modifiers);
  if (const std::optional<BiosKey> stroke = translator.keyDown(press)) return {*stroke};
  return translator.typed(host::web::domTypedText(key));
}

struct DomKeyCase {
  std::string key;
  std::string code;
  DomModifiers modifiers;
  std::vector<BiosKey> strokes;
};

TEST(DomKeys, KeydownsGiveThePcKeystrokes) {
  const DomModifiers none{};
  const DomModifiers shift{true, false, false, false};
  const DomModifiers ctrl{false, true, false, false};
  const DomModifiers alt{false, false, true, false};
  const DomModifiers altGr{false, true, true, false};
  const DomKeyCase cases[] = {
      {"a", "KeyA", none, {{97, 30}}},
      {"A", "KeyA", shift, {{65, 30}}},
      {" ", "Space", none, {{32, 57}}},
      {"Enter", "Enter", none, {{13, 28}}},
      {"Enter", "NumpadEnter", none, {{13, 28}}},
      {"Escape", "Escape", none, {{27, 1}}},
      {"F1", "F1", none, {{0, 59}}},
      {"ArrowUp", "ArrowUp", none, {{0, 72}}},
      {"Tab", "Tab", shift, {{0, 15}}},
      {"1", "Digit1", none, {{49, 2}}},
      {"!", "Digit1", shift, {{33, 2}}},
      // Ctrl and Alt chords by the layout's letter, or by the key's place
      // when the layout gives no letter.
      {"c", "KeyC", ctrl, {{3, 46}}},
      {"x", "KeyX", alt, {{0, 45}}},
      {"ф", "KeyA", ctrl, {{1, 30}}},
      {"1", "Digit1", alt, {{0, 120}}},
      // AltGr types the layout's character.
      {"@", "KeyQ", altGr, {{64, 3}}},
      // A character of the PC set without a US key: its code, no scan code.
      {"é", "Digit2", none, {{0x82, 0}}},
      // Keys that type nothing and have no keystroke.
      {"Shift", "ShiftLeft", shift, {}},
      {"Dead", "BracketLeft", none, {}},
  };
  for (const DomKeyCase& c : cases) {
    EXPECT_EQ(strokesOf(c.key, c.code, c.modifiers), c.strokes) << c.key << " / " << c.code;
  }
}

TEST(DomKeys, TheBrowsersOwnKeysAreLeftToIt) {
  const DomModifiers ctrl{false, true, false, false};
  const DomModifiers ctrlShift{true, true, false, false};
  EXPECT_TRUE(host::web::isBrowserShortcut("F5", {}));
  EXPECT_TRUE(host::web::isBrowserShortcut("r", ctrl));
  EXPECT_TRUE(host::web::isBrowserShortcut("I", ctrlShift));
  EXPECT_TRUE(host::web::isBrowserShortcut("a", DomModifiers{false, false, false, true}));
  EXPECT_FALSE(host::web::isBrowserShortcut("c", ctrl));
  EXPECT_FALSE(host::web::isBrowserShortcut("F1", {}));
  EXPECT_FALSE(host::web::isBrowserShortcut("Escape", {}));
}

}  // namespace
