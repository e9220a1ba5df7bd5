// SPDX-License-Identifier: MIT
#include "host/common/pad_mapping.h"

#include "host/pc_codes.h"

namespace host {

namespace {

// Turns a controller button into the key, mouse bit or narration query that answers the current
// prompt. padAction first undoes swapped face buttons, then settles the narration buttons, then
// the prompt that asks nothing, and last the prompt's own answers, so an earlier stage decides
// over a later one. No state is kept between presses. padHelp puts the same mapping into words, so
// a change to one has to be made in the other.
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

}  // namespace

PadAction padAction(PadButton button, Prompt prompt, bool narrating, FaceButtons faces) {
  // Done before anything else, so the rest knows one layout: when swapped, east at
  // Prompt::playerCount becomes south and types '1'.
  if (faces == FaceButtons::swapped) {
    if (button == PadButton::south) {
      button = PadButton::east;
    } else if (button == PadButton::east) {
      button = PadButton::south;
    }
  }
  switch (button) {
    // These three come before the check for Prompt::wait, so narration can be asked for even while
    // the game asks nothing.
    case PadButton::west: return narrating ? query(NarrationQuery::repeat) : PadAction{};
    case PadButton::north: return narrating ? query(NarrationQuery::where) : PadAction{};
    case PadButton::leftShoulder: return narrating ? query(NarrationQuery::keys) : PadAction{};
    default: break;
  }
  // Nothing is asked: a press would wait for the next die, so it does nothing.
  if (prompt == Prompt::wait) return PadAction{};
  const bool first = button == PadButton::south;
  switch (button) {
    case PadButton::south:
    case PadButton::east:
      switch (prompt) {
        case Prompt::anyKey: return key(pc::enterChar, pc::enterScan);
        case Prompt::playerCount: return first ? key('1', digit1Scan) : key('2', digit2Scan);
        case Prompt::playAgain: return first ? key('y', yScan) : key('n', nScan);
        // East does nothing here, so a slip beside the button that stops the die has no effect.
        case Prompt::die: return first ? mouse(leftButtonBit) : PadAction{};
        case Prompt::wait: break;
      }
      return PadAction{};
    case PadButton::start: return key(pc::enterChar, pc::enterScan);
    case PadButton::back: return key(pc::escChar, pc::escScan);
    default: return PadAction{};
  }
}

std::string padHelp(Prompt prompt) {
  std::string help = "On the game controller: ";
  switch (prompt) {
    case Prompt::anyKey: help += "A or Start goes on."; break;
    case Prompt::playerCount: help += "A for 1 player against the computer, B for 2 players."; break;
    case Prompt::die: help += "A stops the die, Back gives up the game."; break;
    case Prompt::playAgain: help += "A plays another game, B leaves."; break;
    case Prompt::wait: help += "nothing to answer now, and presses are not kept."; break;
  }
  return help + " X repeats the last message, Y tells where the tokens are, the left shoulder button what to press.";
}

}  // namespace host
