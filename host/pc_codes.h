// SPDX-License-Identifier: MIT
// The PC's key and button codes by name: the character and scan codes the
// keyboard service reports, and the mouse driver's button bits. The hosts
// build keystrokes and mouse readings from these; the console reads them back.
#pragma once

#include <cstdint>

namespace host::pc {

// --- character codes ---
inline constexpr std::uint8_t backspaceChar = 8;
inline constexpr std::uint8_t tabChar = 9;
inline constexpr std::uint8_t ctrlEnterChar = 10;
inline constexpr std::uint8_t enterChar = 13;
inline constexpr std::uint8_t escChar = 27;
inline constexpr std::uint8_t spaceChar = 32;
inline constexpr std::uint8_t ctrlBackspaceChar = 127;
// The character code the enhanced keyboard gives the keys of its separate
// cursor block (the scan code tells the key).
inline constexpr std::uint8_t cursorBlockChar = 0xE0;

// --- scan codes ---
inline constexpr std::uint8_t escScan = 1;
inline constexpr std::uint8_t backspaceScan = 14;
inline constexpr std::uint8_t tabScan = 15;  // also Shift+Tab, without a character
inline constexpr std::uint8_t enterScan = 28;
inline constexpr std::uint8_t spaceScan = 57;
inline constexpr std::uint8_t f1Scan = 59;       // F1..F10: 59..68
inline constexpr std::uint8_t shiftF1Scan = 84;  // Shift+F1..F10: 84..93
inline constexpr std::uint8_t ctrlF1Scan = 94;   // Ctrl+F1..F10: 94..103
inline constexpr std::uint8_t altF1Scan = 104;   // Alt+F1..F10: 104..113
inline constexpr std::uint8_t f11Scan = 133;     // F11, F12 and their Shift, Ctrl, Alt forms: 133..140
inline constexpr std::uint8_t homeScan = 71;
inline constexpr std::uint8_t upScan = 72;
inline constexpr std::uint8_t pageUpScan = 73;
inline constexpr std::uint8_t leftScan = 75;
inline constexpr std::uint8_t rightScan = 77;
inline constexpr std::uint8_t endScan = 79;
inline constexpr std::uint8_t downScan = 80;
inline constexpr std::uint8_t pageDownScan = 81;
inline constexpr std::uint8_t insertScan = 82;
inline constexpr std::uint8_t deleteScan = 83;
inline constexpr std::uint8_t ctrlLeftScan = 115;
inline constexpr std::uint8_t ctrlRightScan = 116;
inline constexpr std::uint8_t ctrlEndScan = 117;
inline constexpr std::uint8_t ctrlPageDownScan = 118;
inline constexpr std::uint8_t ctrlHomeScan = 119;
inline constexpr std::uint8_t ctrlPageUpScan = 132;
inline constexpr std::uint8_t ctrlUpScan = 141;
inline constexpr std::uint8_t ctrlDownScan = 145;
inline constexpr std::uint8_t ctrlInsertScan = 146;
inline constexpr std::uint8_t ctrlDeleteScan = 147;
inline constexpr std::uint8_t ctrlTabScan = 148;
inline constexpr std::uint8_t altHomeScan = 151;
inline constexpr std::uint8_t altUpScan = 152;
inline constexpr std::uint8_t altPageUpScan = 153;
inline constexpr std::uint8_t altLeftScan = 155;
inline constexpr std::uint8_t altRightScan = 157;
inline constexpr std::uint8_t altEndScan = 159;
inline constexpr std::uint8_t altDownScan = 160;
inline constexpr std::uint8_t altPageDownScan = 161;
inline constexpr std::uint8_t altInsertScan = 162;
inline constexpr std::uint8_t altDeleteScan = 163;
inline constexpr std::uint8_t altTabScan = 165;
// Alt with a letter gives the letter key's own scan code (rows Q..P 16..25,
// A..L 30..38, Z..M 44..50); Alt with 1..9, 0, -, = gives 120..131.
inline constexpr std::uint8_t altOneScan = 120;

// --- mouse buttons: bits of MouseReading::buttons, added together ---
inline constexpr std::uint16_t leftButton = 1;
inline constexpr std::uint16_t rightButton = 2;
inline constexpr std::uint16_t middleButton = 4;
inline constexpr std::uint16_t allButtons = leftButton | rightButton | middleButton;

}  // namespace host::pc
