// SPDX-License-Identifier: MIT
// The keyboard of the window and the page: key presses and typed text as PC
// keystrokes.
#include <gtest/gtest.h>

#include "host/common/keyboard_translator.h"
#include "host/common/pc_charset.h"

namespace host {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{true, false, false};
constexpr KeyModifiers ctrl{false, true, false};
constexpr KeyModifiers alt{false, false, true};

KeyPress named(NamedKey key, KeyModifiers modifiers = none) { return KeyPress{key, 0, modifiers}; }
KeyPress character(char ch, KeyModifiers modifiers = none) { return KeyPress{std::nullopt, ch, modifiers}; }

TEST(SdlKeyboard, PressesThatAreKeystrokesByThemselves) {
  const struct {
    KeyPress press;
    BiosKey expected;
  } cases[] = {
      {named(NamedKey::esc), {27, 1}},
      {named(NamedKey::enter), {13, 28}},
      {named(NamedKey::backspace), {8, 14}},
      {named(NamedKey::tab), {9, 15}},
      {named(NamedKey::tab, shift), {0, 15}},
      {named(NamedKey::f1), {0, 59}},
      {named(NamedKey::f1, shift), {0, 84}},
      {named(NamedKey::f12, alt), {0, 140}},
      {named(NamedKey::up), {0, 72}},
      {named(NamedKey::left, ctrl), {0, 115}},
      {named(NamedKey::pageDown, ctrl), {0, 118}},
      {named(NamedKey::del), {0, 83}},
      {character('c', ctrl), {3, 0x2E}},
      {character('z', ctrl), {26, 0x2C}},
      {character('x', alt), {0, 45}},
      {character('1', alt), {0, 120}},
  };
  for (const auto& c : cases) {
    KeyboardTranslator keyboard;
    const auto stroke = keyboard.keyDown(c.press);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(*stroke, c.expected) << int(c.expected.charCode) << "/" << int(c.expected.scanCode);
    // The text the window system may send for the same press is not a
    // second key.
    EXPECT_TRUE(keyboard.typed("x").empty());
  }
}

TEST(SdlKeyboard, PrintableKeysWaitForTheTextTheLayoutTypes) {
  KeyboardTranslator keyboard;
  EXPECT_FALSE(keyboard.keyDown(character('y')).has_value());
  EXPECT_EQ(keyboard.typed("y"), (std::vector<BiosKey>{{'y', 0x15}}));
  // A German layout: the key the press reports as 'z' types "y"; Shift gives "Y".
  EXPECT_FALSE(keyboard.keyDown(character('z', shift)).has_value());
  EXPECT_EQ(keyboard.typed("Y"), (std::vector<BiosKey>{{'Y', 0x15}}));
  EXPECT_FALSE(keyboard.keyDown(named(NamedKey::space)).has_value());
  EXPECT_EQ(keyboard.typed(" "), (std::vector<BiosKey>{{' ', 0x39}}));
  // Characters beyond ASCII by the PC character set; one missing from it is dropped.
  EXPECT_FALSE(keyboard.keyDown(KeyPress{}).has_value());
  EXPECT_EQ(keyboard.typed("\xC3\xA9\xE2\x82\xAC\xC3\x9F"), (std::vector<BiosKey>{{0x82, 0}, {0xE1, 0}}));
}

TEST(SdlKeyboard, TextAfterAKeystrokeIsOnlySwallowedOnce) {
  KeyboardTranslator keyboard;
  ASSERT_TRUE(keyboard.keyDown(character('x', alt)).has_value());
  EXPECT_TRUE(keyboard.typed("x").empty());
  // Text with no press of its own (an input method) still arrives.
  EXPECT_EQ(keyboard.typed("a").size(), 1u);
  // A press with no text of its own does not eat the next key's text.
  ASSERT_TRUE(keyboard.keyDown(named(NamedKey::f5)).has_value());
  EXPECT_FALSE(keyboard.keyDown(character('q')).has_value());
  EXPECT_EQ(keyboard.typed("q"), (std::vector<BiosKey>{{'q', 0x10}}));
}

TEST(SdlPcCharset, UnicodeToThePcCharacterSet) {
  const struct {
    char32_t character;
    std::optional<unsigned char> expected;
  } cases[] = {
      {U'A', 'A'},
      {U'~', '~'},
      {U' ', ' '},
      {U'\u00C7', 0x80},
      {U'\u00E9', 0x82},
      {U'\u00FC', 0x81},
      {U'\u00A3', 0x9C},
      {U'\u2591', 0xB0},
      {U'\u00A0', 0xFF},
      {U'\u03C0', 0xE3},
      {U'\r', std::nullopt},
      {U'\x7F', std::nullopt},
      {U'\u20AC', std::nullopt},
      {U'\U0001F600', std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pcCharacterFor(c.character), c.expected) << static_cast<unsigned>(c.character);
  }
  // Malformed bytes are skipped without losing the characters around them.
  EXPECT_EQ(pcCharactersOf("a\xC3"), (std::vector<unsigned char>{'a'}));
  EXPECT_EQ(pcCharactersOf("a\xFF"
                           "b\xC3(c\xE0\x80\x80"),
            (std::vector<unsigned char>{'a', 'b', '(', 'c'}));
}

}  // namespace
}  // namespace host
