// SPDX-License-Identifier: MIT
#include "host/common/pc_keys.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "host/pc_codes.h"

namespace host {
namespace {

// Finds the BIOS keystroke, a character code with a scan code, for a named key, a character with
// modifiers, a typed character or a key's written name. Named keys come from one table with a
// column for each modifier; characters get their scan code from parallel strings and arrays of the
// US layout. parseKeyName strips the modifiers off a name and hands the rest to characterKeyStroke
// or namedKeyStroke, so written names and live keys give the same codes. What has no keystroke
// comes back as nullopt.
struct NamedKeyCodes {
  std::string_view name;
  NamedKey key;
  // Keystrokes alone, with Shift, with Ctrl, with Alt.
  BiosKey plain, shifted, control, alternate;
};

constexpr BiosKey code(std::uint8_t charCode, std::uint8_t scanCode) { return BiosKey{charCode, scanCode}; }
constexpr BiosKey scan(std::uint8_t scanCode) { return BiosKey{0, scanCode}; }

// Function key `n` (1..10) alone, with Shift, Ctrl, Alt.
constexpr NamedKeyCodes functionKey(std::string_view name, NamedKey key, int n) {
  // The ten codes of each form follow each other, so only the first is needed: F3 is first + 2.
  const auto at = [n](std::uint8_t first) { return scan(static_cast<std::uint8_t>(first + n - 1)); };
  return {name, key, at(pc::f1Scan), at(pc::shiftF1Scan), at(pc::ctrlF1Scan), at(pc::altF1Scan)};
}
// F11 (n = 0) or F12 (n = 1): alone, Shift, Ctrl and Alt forms follow each
// other in pairs.
constexpr NamedKeyCodes lateFunctionKey(std::string_view name, NamedKey key, int n) {
  // With Ctrl (form 2) F12 is f11Scan + 2 * 2 + 1, five above plain F11.
  const auto at = [n](int form) { return scan(static_cast<std::uint8_t>(pc::f11Scan + 2 * form + n)); };
  return {name, key, at(0), at(1), at(2), at(3)};
}

using namespace pc;
// The columns are plain, Shift, Ctrl and Alt. A character code of 0 marks a keystroke without a
// character, which a program tells by its scan code. The array size has to grow with a new row.
constexpr std::array<NamedKeyCodes, 27> namedKeys{{
    {"Esc", NamedKey::esc, code(escChar, escScan), code(escChar, escScan), code(escChar, escScan), scan(escScan)},
    {"Enter", NamedKey::enter, code(enterChar, enterScan), code(enterChar, enterScan), code(ctrlEnterChar, enterScan),
     scan(enterScan)},
    {"Tab", NamedKey::tab, code(tabChar, tabScan), scan(tabScan), scan(ctrlTabScan), scan(altTabScan)},
    {"Backspace", NamedKey::backspace, code(backspaceChar, backspaceScan), code(backspaceChar, backspaceScan),
     code(ctrlBackspaceChar, backspaceScan), scan(backspaceScan)},
    {"Space", NamedKey::space, code(spaceChar, spaceScan), code(spaceChar, spaceScan), code(spaceChar, spaceScan),
     code(spaceChar, spaceScan)},
    functionKey("F1", NamedKey::f1, 1),
    functionKey("F2", NamedKey::f2, 2),
    functionKey("F3", NamedKey::f3, 3),
    functionKey("F4", NamedKey::f4, 4),
    functionKey("F5", NamedKey::f5, 5),
    functionKey("F6", NamedKey::f6, 6),
    functionKey("F7", NamedKey::f7, 7),
    functionKey("F8", NamedKey::f8, 8),
    functionKey("F9", NamedKey::f9, 9),
    functionKey("F10", NamedKey::f10, 10),
    lateFunctionKey("F11", NamedKey::f11, 0),
    lateFunctionKey("F12", NamedKey::f12, 1),
    {"Up", NamedKey::up, scan(upScan), scan(upScan), scan(ctrlUpScan), scan(altUpScan)},
    {"Down", NamedKey::down, scan(downScan), scan(downScan), scan(ctrlDownScan), scan(altDownScan)},
    {"Left", NamedKey::left, scan(leftScan), scan(leftScan), scan(ctrlLeftScan), scan(altLeftScan)},
    {"Right", NamedKey::right, scan(rightScan), scan(rightScan), scan(ctrlRightScan), scan(altRightScan)},
    {"Home", NamedKey::home, scan(homeScan), scan(homeScan), scan(ctrlHomeScan), scan(altHomeScan)},
    {"End", NamedKey::end, scan(endScan), scan(endScan), scan(ctrlEndScan), scan(altEndScan)},
    {"PgUp", NamedKey::pageUp, scan(pageUpScan), scan(pageUpScan), scan(ctrlPageUpScan), scan(altPageUpScan)},
    {"PgDn", NamedKey::pageDown, scan(pageDownScan), scan(pageDownScan), scan(ctrlPageDownScan), scan(altPageDownScan)},
    {"Ins", NamedKey::insert, scan(insertScan), scan(insertScan), scan(ctrlInsertScan), scan(altInsertScan)},
    {"Del", NamedKey::del, scan(deleteScan), scan(deleteScan), scan(ctrlDeleteScan), scan(altDeleteScan)},
}};

// The US-layout key of each printable character: its scan code and whether
// it is typed with Shift.
struct CharacterKey {
  std::uint8_t scanCode = 0;
  bool shifted = false;
};

// This row, the shifted one and rowScanCodes go by the same index: at index 1 stand '1', '!' and
// 0x02. A character added to one needs its partner in the others.
constexpr std::string_view unshiftedRow = "`1234567890-=[]\\;',./";
constexpr std::string_view shiftedRow = "~!@#$%^&*()_+{}|:\"<>?";
constexpr std::array<std::uint8_t, 21> rowScanCodes{0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                                    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x27, 0x28, 0x33, 0x34, 0x35};
// Letters in keyboard order, matched by index with letterScanCodes: 'A' is at index 10 and gets
// 0x1E.
constexpr std::string_view letterOrder = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::array<std::uint8_t, 26> letterScanCodes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                                       0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                                       0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};

std::optional<CharacterKey> keyOfCharacter(char ch) {
  if (ch == ' ') return CharacterKey{pc::spaceScan, false};
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (const auto at = letterOrder.find(upper);
      at != std::string_view::npos && std::isalpha(static_cast<unsigned char>(ch))) {
    return CharacterKey{letterScanCodes[at], ch == upper};
  }
  if (const auto at = unshiftedRow.find(ch); at != std::string_view::npos) return CharacterKey{rowScanCodes[at], false};
  if (const auto at = shiftedRow.find(ch); at != std::string_view::npos) return CharacterKey{rowScanCodes[at], true};
  return std::nullopt;
}

// Zero comes last because its key stands after the 9: '3' adds 2, '0' adds 9. Expects a digit.
std::uint8_t altDigitScanCode(char digit) {
  // Alt+1 .. Alt+9 are 120 .. 128, Alt+0 is 129.
  return static_cast<std::uint8_t>(pc::altOneScan + (digit == '0' ? 9 : digit - '1'));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// When several modifiers are held one column wins, Alt before Ctrl before Shift, so Ctrl+Shift+F1
// gives the Ctrl form.
std::optional<BiosKey> namedKeyStroke(NamedKey key, KeyModifiers modifiers) {
  for (const NamedKeyCodes& entry : namedKeys) {
    if (entry.key != key) continue;
    if (modifiers.alt) return entry.alternate;
    if (modifiers.ctrl) return entry.control;
    if (modifiers.shift) return entry.shifted;
    return entry.plain;
  }
  return std::nullopt;
}

// Alt and Ctrl are settled before Shift, which counts only when neither is held. The two together
// give no keystroke.
std::optional<BiosKey> characterKeyStroke(char ch, KeyModifiers modifiers) {
  const std::optional<CharacterKey> key = keyOfCharacter(ch);
  if (!key) return std::nullopt;
  const bool letter = std::isalpha(static_cast<unsigned char>(ch)) != 0;
  const bool digit = std::isdigit(static_cast<unsigned char>(ch)) != 0;
  if (modifiers.alt && modifiers.ctrl) return std::nullopt;
  if (modifiers.alt) {
    if (ch == ' ') return BiosKey{pc::spaceChar, key->scanCode};
    if (digit) return scan(altDigitScanCode(ch));
    // The minus and equals keys follow the zero on the row, so their Alt codes go on from 129 to
    // 130 and 131.
    if (ch == '-') return scan(pc::altOneScan + 10);
    if (ch == '=') return scan(pc::altOneScan + 11);
    return scan(key->scanCode);
  }
  if (modifiers.ctrl) {
    // The low five bits of the capital give the control code: 'c' becomes 'C', 0x43, and then 3.
    if (letter)
      return BiosKey{static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(ch)) & 0x1F), key->scanCode};
    // The same five-bit rule, written out by key: '[' is 0x5B and gives 27, which is Esc. The keys
    // 6, - and 2 stand for the '^', '_' and '@' above them, which give 30, 31 and 0.
    switch (ch) {
      case ' ': return BiosKey{pc::spaceChar, key->scanCode};
      case '[': return BiosKey{pc::escChar, key->scanCode};
      case '\\': return BiosKey{28, key->scanCode};
      case ']': return BiosKey{29, key->scanCode};
      case '6': return BiosKey{30, key->scanCode};
      case '-': return BiosKey{31, key->scanCode};
      case '2': return BiosKey{0, key->scanCode};
      default: return std::nullopt;
    }
  }
  char typed = ch;
  if (modifiers.shift && letter) typed = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Shift with '2' finds index 2 and types '@'. A character that is already shifted, such as '@',
  // is not in the unshifted row and stays as it is.
  if (modifiers.shift && !letter) {
    if (const auto at = unshiftedRow.find(ch); at != std::string_view::npos) typed = shiftedRow[at];
  }
  return BiosKey{static_cast<std::uint8_t>(typed), key->scanCode};
}

// Here the character is known and the key is not, so the scan code is the one the US layout would
// give. Codes without such a key, like the upper half of the character set, get scan code 0.
BiosKey typedCharacter(unsigned char charCode) {
  if (charCode >= 0x20 && charCode < 0x7F) {
    if (const std::optional<CharacterKey> key = keyOfCharacter(static_cast<char>(charCode))) {
      return BiosKey{charCode, key->scanCode};
    }
  }
  switch (charCode) {
    case pc::backspaceChar: return code(pc::backspaceChar, pc::backspaceScan);
    case pc::tabChar: return code(pc::tabChar, pc::tabScan);
    case pc::enterChar: return code(pc::enterChar, pc::enterScan);
    case pc::escChar: return code(pc::escChar, pc::escScan);
    default: return BiosKey{charCode, 0};
  }
}

std::optional<BiosKey> parseKeyName(std::string_view name) {
  KeyModifiers modifiers;
  // A name of two or more characters may start with modifiers; "+" alone
  // (or after a modifier, "Shift++") is the character itself.
  while (name.size() > 1) {
    // "Ctrl+Shift++" loses "Ctrl+", then "Shift+", and the "+" left is one character long, which
    // ends the loop. Modifiers may come in any order.
    const auto plus = name.find('+');
    if (plus == std::string_view::npos || plus == 0) break;
    const std::string_view prefix = name.substr(0, plus);
    if (equalsIgnoringCase(prefix, "Shift")) {
      modifiers.shift = true;
    } else if (equalsIgnoringCase(prefix, "Ctrl")) {
      modifiers.ctrl = true;
    } else if (equalsIgnoringCase(prefix, "Alt")) {
      modifiers.alt = true;
    } else {
      // An unknown prefix stays in the name, which then matches no table entry and gives nullopt.
      break;
    }
    name.remove_prefix(plus + 1);
  }
  // A name that ended with its modifier, such as "Shift+", is empty by now and is not taken as a
  // character.
  if (name.size() == 1) return characterKeyStroke(name.front(), modifiers);
  for (const NamedKeyCodes& entry : namedKeys) {
    if (equalsIgnoringCase(entry.name, name)) return namedKeyStroke(entry.key, modifiers);
  }
  return std::nullopt;
}

}  // namespace host
