// SPDX-License-Identifier: MIT
#include "host/common/pc_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Checks that key names, and the direct calls for named keys and characters, lead to the same
// pairs of character code and scan code. A row holds a name and its pair; keys that type no
// character have code 0 and are told apart by scan code alone.
struct KeyNameCase {
  std::string name;
  int charCode;
  int scanCode;
};

TEST(PcKeys, KeyNamesGiveTheirBiosKeys) {
  // Modifiers change the scan code of a function key: F1 is 59, with Shift 84, Ctrl 94, Alt 104.
  // With Alt and Shift together Alt wins, so F2 gives 105. Ctrl with a letter gives its place in
  // the alphabet, 26 for Z. Case is ignored in names but counts for a lone letter: "Y" is 89, "y"
  // 121.
  const KeyNameCase cases[] = {
      {"Esc", 27, 1},
      {"Enter", 13, 28},
      {"Tab", 9, 15},
      {"Backspace", 8, 14},
      {"Space", 32, 57},
      {"F1", 0, 59},
      {"F10", 0, 68},
      {"F11", 0, 133},
      {"F12", 0, 134},
      {"Shift+F1", 0, 84},
      {"Ctrl+F1", 0, 94},
      {"Alt+F1", 0, 104},
      {"Shift+F12", 0, 136},
      {"Alt+F12", 0, 140},
      {"Up", 0, 72},
      {"Down", 0, 80},
      {"Left", 0, 75},
      {"Right", 0, 77},
      {"Home", 0, 71},
      {"End", 0, 79},
      {"PgUp", 0, 73},
      {"PgDn", 0, 81},
      {"Ins", 0, 82},
      {"Del", 0, 83},
      {"Ctrl+Left", 0, 115},
      {"Ctrl+Right", 0, 116},
      {"Ctrl+Home", 0, 119},
      {"Ctrl+End", 0, 117},
      {"Ctrl+PgUp", 0, 132},
      {"Ctrl+PgDn", 0, 118},
      {"Shift+Tab", 0, 15},
      {"Alt+X", 0, 45},
      {"Alt+x", 0, 45},
      {"Alt+1", 0, 120},
      {"Alt+0", 0, 129},
      {"Ctrl+C", 3, 46},
      {"Ctrl+a", 1, 30},
      {"Ctrl+Z", 26, 44},
      {"Y", 89, 21},
      {"y", 121, 21},
      {"Shift+y", 89, 21},
      {"1", 49, 2},
      {"+", 43, 13},
      {"Shift++", 43, 13},
      {"!", 33, 2},
      {"~", 126, 41},
      {"/", 47, 53},
      {"ctrl+left", 0, 115},
      {"alt+shift+f2", 0, 105},
      {"Ctrl+Enter", 10, 28},
  };
  for (const KeyNameCase& c : cases) {
    const std::optional<host::BiosKey> key = host::parseKeyName(c.name);
    // Must come before the key is read, as an empty optional may not be dereferenced; it also ends
    // the test at the first refused name.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->charCode, c.charCode) << c.name;
    EXPECT_EQ(key->scanCode, c.scanCode) << c.name;
  }
}

TEST(PcKeys, UnknownNamesAndImpossibleCombinationsAreRefused) {
  for (const char* name :
       {"", "Escape", "F13", "F0", "Meta+X", "Shift+", "Ctrl+Alt+X", "Ctrl+1", "ab", "\x7f", "\xe9"}) {
    EXPECT_FALSE(host::parseKeyName(name).has_value()) << name;
  }
}

TEST(PcKeys, NamedKeysAndCharactersAgreeWithTheSdlSideEntryPoints) {
  EXPECT_EQ(host::namedKeyStroke(host::NamedKey::f1, {.shift = true}), (host::BiosKey{0, 84}));
  EXPECT_EQ(host::characterKeyStroke('c', {.ctrl = true}), (host::BiosKey{3, 46}));
  EXPECT_EQ(host::typedCharacter('Y'), (host::BiosKey{89, 21}));
  EXPECT_EQ(host::typedCharacter(13), (host::BiosKey{13, 28}));
  // A character with no key of its own keeps its code and gets scan code 0.
  EXPECT_EQ(host::typedCharacter(0x82), (host::BiosKey{0x82, 0}));
}

}  // namespace
