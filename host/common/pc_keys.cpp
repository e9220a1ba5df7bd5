#include "host/common/pc_keys.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

namespace host {
namespace {

struct NamedKeyCodes {
  std::string_view name;
  NamedKey key;
  // Keystrokes alone, with Shift, with Ctrl, with Alt.
  BiosKey plain, shifted, control, alternate;
};

constexpr BiosKey code(std::uint8_t charCode, std::uint8_t scanCode) { return BiosKey{charCode, scanCode}; }
constexpr BiosKey scan(std::uint8_t scanCode) { return BiosKey{0, scanCode}; }

constexpr std::array<NamedKeyCodes, 27> namedKeys{{
    {"Esc", NamedKey::esc, code(27, 1), code(27, 1), code(27, 1), scan(1)},
    {"Enter", NamedKey::enter, code(13, 28), code(13, 28), code(10, 28), scan(28)},
    {"Tab", NamedKey::tab, code(9, 15), scan(15), scan(148), scan(165)},
    {"Backspace", NamedKey::backspace, code(8, 14), code(8, 14), code(127, 14), scan(14)},
    {"Space", NamedKey::space, code(32, 57), code(32, 57), code(32, 57), code(32, 57)},
    {"F1", NamedKey::f1, scan(59), scan(84), scan(94), scan(104)},
    {"F2", NamedKey::f2, scan(60), scan(85), scan(95), scan(105)},
    {"F3", NamedKey::f3, scan(61), scan(86), scan(96), scan(106)},
    {"F4", NamedKey::f4, scan(62), scan(87), scan(97), scan(107)},
    {"F5", NamedKey::f5, scan(63), scan(88), scan(98), scan(108)},
    {"F6", NamedKey::f6, scan(64), scan(89), scan(99), scan(109)},
    {"F7", NamedKey::f7, scan(65), scan(90), scan(100), scan(110)},
    {"F8", NamedKey::f8, scan(66), scan(91), scan(101), scan(111)},
    {"F9", NamedKey::f9, scan(67), scan(92), scan(102), scan(112)},
    {"F10", NamedKey::f10, scan(68), scan(93), scan(103), scan(113)},
    {"F11", NamedKey::f11, scan(133), scan(135), scan(137), scan(139)},
    {"F12", NamedKey::f12, scan(134), scan(136), scan(138), scan(140)},
    {"Up", NamedKey::up, scan(72), scan(72), scan(141), scan(152)},
    {"Down", NamedKey::down, scan(80), scan(80), scan(145), scan(160)},
    {"Left", NamedKey::left, scan(75), scan(75), scan(115), scan(155)},
    {"Right", NamedKey::right, scan(77), scan(77), scan(116), scan(157)},
    {"Home", NamedKey::home, scan(71), scan(71), scan(119), scan(151)},
    {"End", NamedKey::end, scan(79), scan(79), scan(117), scan(159)},
    {"PgUp", NamedKey::pageUp, scan(73), scan(73), scan(132), scan(153)},
    {"PgDn", NamedKey::pageDown, scan(81), scan(81), scan(118), scan(161)},
    {"Ins", NamedKey::insert, scan(82), scan(82), scan(146), scan(162)},
    {"Del", NamedKey::del, scan(83), scan(83), scan(147), scan(163)},
}};

// The US-layout key of each printable character: its scan code and whether
// it is typed with Shift.
struct CharacterKey {
  std::uint8_t scanCode = 0;
  bool shifted = false;
};

constexpr std::string_view unshiftedRow = "`1234567890-=[]\\;',./";
constexpr std::string_view shiftedRow = "~!@#$%^&*()_+{}|:\"<>?";
constexpr std::array<std::uint8_t, 21> rowScanCodes{0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                    0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A,
                                                    0x1B, 0x2B, 0x27, 0x28, 0x33, 0x34, 0x35};
constexpr std::string_view letterOrder = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::array<std::uint8_t, 26> letterScanCodes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                                       0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21,
                                                       0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D,
                                                       0x2E, 0x2F, 0x30, 0x31, 0x32};

std::optional<CharacterKey> keyOfCharacter(char ch) {
  if (ch == ' ') return CharacterKey{0x39, false};
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (const auto at = letterOrder.find(upper); at != std::string_view::npos && std::isalpha(static_cast<unsigned char>(ch))) {
    return CharacterKey{letterScanCodes[at], ch == upper};
  }
  if (const auto at = unshiftedRow.find(ch); at != std::string_view::npos) return CharacterKey{rowScanCodes[at], false};
  if (const auto at = shiftedRow.find(ch); at != std::string_view::npos) return CharacterKey{rowScanCodes[at], true};
  return std::nullopt;
}

std::uint8_t altDigitScanCode(char digit) {
  // Alt+1 .. Alt+9 are 120 .. 128, Alt+0 is 129.
  return digit == '0' ? 129 : static_cast<std::uint8_t>(120 + (digit - '1'));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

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

std::optional<BiosKey> characterKeyStroke(char ch, KeyModifiers modifiers) {
  const std::optional<CharacterKey> key = keyOfCharacter(ch);
  if (!key) return std::nullopt;
  const bool letter = std::isalpha(static_cast<unsigned char>(ch)) != 0;
  const bool digit = std::isdigit(static_cast<unsigned char>(ch)) != 0;
  if (modifiers.alt && modifiers.ctrl) return std::nullopt;
  if (modifiers.alt) {
    if (ch == ' ') return BiosKey{32, key->scanCode};
    if (digit) return scan(altDigitScanCode(ch));
    if (ch == '-') return scan(130);
    if (ch == '=') return scan(131);
    return scan(key->scanCode);
  }
  if (modifiers.ctrl) {
    if (letter) return BiosKey{static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(ch)) & 0x1F), key->scanCode};
    switch (ch) {
      case ' ': return BiosKey{32, key->scanCode};
      case '[': return BiosKey{27, key->scanCode};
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
  if (modifiers.shift && !letter) {
    if (const auto at = unshiftedRow.find(ch); at != std::string_view::npos) typed = shiftedRow[at];
  }
  return BiosKey{static_cast<std::uint8_t>(typed), key->scanCode};
}

BiosKey typedCharacter(unsigned char charCode) {
  if (charCode >= 0x20 && charCode < 0x7F) {
    if (const std::optional<CharacterKey> key = keyOfCharacter(static_cast<char>(charCode))) {
      return BiosKey{charCode, key->scanCode};
    }
  }
  switch (charCode) {
    case 8: return code(8, 14);
    case 9: return code(9, 15);
    case 13: return code(13, 28);
    case 27: return code(27, 1);
    default: return BiosKey{charCode, 0};
  }
}

std::optional<BiosKey> parseKeyName(std::string_view name) {
  KeyModifiers modifiers;
  // A name of two or more characters may start with modifiers; "+" alone
  // (or after a modifier, "Shift++") is the character itself.
  while (name.size() > 1) {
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
      break;
    }
    name.remove_prefix(plus + 1);
  }
  if (name.size() == 1) return characterKeyStroke(name.front(), modifiers);
  for (const NamedKeyCodes& entry : namedKeys) {
    if (equalsIgnoringCase(entry.name, name)) return namedKeyStroke(entry.key, modifiers);
  }
  return std::nullopt;
}

}  // namespace host
