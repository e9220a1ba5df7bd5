// SPDX-License-Identifier: MIT
// What a game controller's buttons do at each prompt: the two main buttons
// answer what is asked (any key, 1 or 2, Y or N); at the die A is the left
// mouse button and only Back gives up; while nothing is asked no press does
// anything; the query buttons only while narrating; swapped, A and B trade.
#include "host/common/pad_mapping.h"

#include <gtest/gtest.h>

#include "host/pc_codes.h"

namespace host {
namespace {

// Feeds button presses to padAction and compares each result with an action built by the small
// helpers here. A helper sets the kind and the one value that goes with it, and gives the
// remaining fields the same fixed values each time. The second test looks at padHelp, which has to
// tell the player the same thing as the standard rows of the table.
PadAction key(char c, std::uint8_t scan) {
  return {PadAction::Kind::key, BiosKey{static_cast<std::uint8_t>(c), scan}, 0, NarrationQuery::repeat};
}
PadAction mouse(std::uint16_t bit) { return {PadAction::Kind::mouseButton, BiosKey{}, bit, NarrationQuery::repeat}; }
PadAction query(NarrationQuery which) { return {PadAction::Kind::query, BiosKey{}, 0, which}; }
// A default-made action is what a press that does nothing has to give.
const PadAction nothing{};

TEST(PadMapping, EachButtonAnswersThePromptItIsPressedAt) {
  const PadAction enter = key(static_cast<char>(pc::enterChar), pc::enterScan);
  const PadAction esc = key(static_cast<char>(pc::escChar), pc::escScan);
  struct Case {
    PadButton button;
    Prompt prompt;
    bool narrating;
    PadAction action;
    // Last and with a default, so a row of four values tests the standard layout and only a fifth
    // value swaps the buttons.
    FaceButtons faces = FaceButtons::standard;
  };
  const FaceButtons swapped = FaceButtons::swapped;
  // At the die south gives mouse(1) and east nothing; swapped, they trade. At playAgain a swapped
  // south gives 'n' with scan code 49 instead of 'y' with 21. West, north and leftShoulder each
  // have rows with narrating on and off, and give a query only when it is on.
  const Case cases[] = {
      {PadButton::south, Prompt::anyKey, false, enter},
      {PadButton::east, Prompt::anyKey, false, enter},
      {PadButton::start, Prompt::anyKey, false, enter},
      {PadButton::south, Prompt::playerCount, false, key('1', 2)},
      {PadButton::east, Prompt::playerCount, false, key('2', 3)},
      {PadButton::south, Prompt::die, false, mouse(1)},
      {PadButton::east, Prompt::die, false, nothing},
      {PadButton::back, Prompt::die, false, esc},
      {PadButton::start, Prompt::die, false, enter},
      {PadButton::south, Prompt::wait, false, nothing},
      {PadButton::east, Prompt::wait, false, nothing},
      {PadButton::start, Prompt::wait, false, nothing},
      {PadButton::back, Prompt::wait, false, nothing},
      {PadButton::north, Prompt::wait, true, query(NarrationQuery::where)},
      {PadButton::east, Prompt::die, false, mouse(1), swapped},
      {PadButton::south, Prompt::die, false, nothing, swapped},
      {PadButton::east, Prompt::playerCount, false, key('1', 2), swapped},
      {PadButton::south, Prompt::playAgain, false, key('n', 49), swapped},
      {PadButton::south, Prompt::playAgain, false, key('y', 21)},
      {PadButton::east, Prompt::playAgain, false, key('n', 49)},
      {PadButton::west, Prompt::die, true, query(NarrationQuery::repeat)},
      {PadButton::north, Prompt::die, true, query(NarrationQuery::where)},
      {PadButton::leftShoulder, Prompt::playAgain, true, query(NarrationQuery::keys)},
      {PadButton::west, Prompt::die, false, nothing},
      {PadButton::north, Prompt::anyKey, false, nothing},
      {PadButton::leftShoulder, Prompt::wait, false, nothing},
      {PadButton::other, Prompt::die, true, nothing},
  };
  for (const Case& c : cases) {
    // The message leaves out narrating and faces, so rows that differ only in those, such as west
    // at the die, look alike when they fail.
    EXPECT_EQ(padAction(c.button, c.prompt, c.narrating, c.faces), c.action)
        << "button " << static_cast<int>(c.button) << " at prompt " << static_cast<int>(c.prompt);
  }
}

// Only a part of each text is searched for, so the wording around it may change.
TEST(PadMapping, TheHelpNamesTheButtonsOfThePrompt) {
  EXPECT_NE(padHelp(Prompt::die).find("A stops the die, Back gives up"), std::string::npos);
  EXPECT_NE(padHelp(Prompt::playerCount).find("A for 1 player against the computer, B for 2"), std::string::npos);
  EXPECT_NE(padHelp(Prompt::playAgain).find("A plays another game, B leaves"), std::string::npos);
  EXPECT_NE(padHelp(Prompt::anyKey).find("goes on"), std::string::npos);
}

}  // namespace
}  // namespace host
