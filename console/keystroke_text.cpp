// SPDX-License-Identifier: MIT
#include "console/keystroke_text.h"

#include <algorithm>
#include <iterator>

#include "host/pc_codes.h"

namespace console {

namespace {

// Scan codes of the keys without a character code that give a keystroke text.
bool isReportedScanCode(int scan) {
  using namespace host::pc;
  struct Range {
    int first, last;
  };
  // clang-format off
  static constexpr Range reported[] = {
      {tabScan, tabScan},                                      // Shift+Tab
      {16, 25},   {30, 38},   {44, 50},                        // Alt+letters: the letter keys' rows
      {f1Scan, f1Scan + 9},   {shiftF1Scan, altF1Scan + 9},    // F1..F10, alone and with Shift, Ctrl, Alt
      {f11Scan, f11Scan + 7},                                  // F11, F12 in every form
      {homeScan, pageUpScan}, {leftScan, leftScan}, {rightScan, rightScan},  // Home, Up, PgUp, Left, Right
      {endScan, deleteScan},                                   // End, Down, PgDn, Ins, Del
      {ctrlLeftScan, ctrlHomeScan}, {ctrlPageUpScan, ctrlPageUpScan},  // Ctrl+Left/Right/End/PgDn/Home, Ctrl+PgUp
      {altOneScan, altOneScan + 9},                            // Alt+digits
  };
  // clang-format on
  return std::any_of(std::begin(reported), std::end(reported),
                     [scan](const Range& r) { return scan >= r.first && scan <= r.last; });
}

}  // namespace

std::optional<Text> keystrokeText(host::BiosKey key) {
  const bool noCharacter = key.charCode == 0 || (key.charCode == host::pc::cursorBlockChar && key.scanCode != 0);
  if (!noCharacter) return charText(key.charCode);
  if (!isReportedScanCode(key.scanCode)) return std::nullopt;
  return Text{'\0', static_cast<char>(key.scanCode)};
}

}  // namespace console
