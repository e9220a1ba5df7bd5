// SPDX-License-Identifier: MIT
#include "host/common/pad_mapping.h"

#include "host/pc_codes.h"

namespace host {

namespace {

PadAction key(std::uint8_t charCode, std::uint8_t scanCode) {
  return {PadAction::Kind::key, BiosKey{charCode, scanCode}, 0, NarrationQuery::repeat};
}
PadAction mouse(std::uint16_t bit) { return {PadAction::Kind::mouseButton, BiosKey{}, bit, NarrationQuery::repeat}; }
PadAction query(NarrationQuery which) { return {PadAction::Kind::query, BiosKey{}, 0, which}; }

constexpr std::uint8_t digit1Scan = 2;
constexpr std::uint8_t digit2Scan = 3;
constexpr std::uint8_t yScan = 21;
constexpr std::uint8_t nScan = 49;
constexpr std::uint16_t leftButtonBit = 1;
constexpr std::uint16_t rightButtonBit = 2;

}  // namespace

PadAction padAction(PadButton button, Prompt prompt, bool narrating) {
  // The two main buttons answer what is asked; elsewhere they are the mouse's.
  const bool first = button == PadButton::south;
  if (first || button == PadButton::east) {
    switch (prompt) {
      case Prompt::anyKey: return key(pc::enterChar, pc::enterScan);
      case Prompt::playerCount: return first ? key('1', digit1Scan) : key('2', digit2Scan);
      case Prompt::playAgain: return first ? key('y', yScan) : key('n', nScan);
      case Prompt::die:
      case Prompt::wait: return mouse(first ? leftButtonBit : rightButtonBit);
    }
  }
  switch (button) {
    case PadButton::start: return key(pc::enterChar, pc::enterScan);
    case PadButton::back: return key(pc::escChar, pc::escScan);
    case PadButton::west: return narrating ? query(NarrationQuery::repeat) : PadAction{};
    case PadButton::north: return narrating ? query(NarrationQuery::where) : PadAction{};
    case PadButton::leftShoulder: return narrating ? query(NarrationQuery::keys) : PadAction{};
    default: return PadAction{};
  }
}

std::string padHelp(Prompt prompt) {
  std::string help = "On the game controller: ";
  switch (prompt) {
    case Prompt::anyKey: help += "A or Start goes on."; break;
    case Prompt::playerCount: help += "A for 1 player against the computer, B for 2 players."; break;
    case Prompt::die: help += "A stops the die, B or Back gives up the game."; break;
    case Prompt::playAgain: help += "A plays another game, B leaves."; break;
    case Prompt::wait: help += "nothing to answer now."; break;
  }
  return help + " X repeats the last message, Y tells where the tokens are, the left shoulder button what to press.";
}

}  // namespace host
