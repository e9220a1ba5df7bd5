// SPDX-License-Identifier: MIT
#include "host/common/query_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/pc_codes.h"
#include "host/web/gamepad_buttons.h"

namespace {

using host::NarrationQuery;
using host::PadAction;
using host::Prompt;

// Checks the narration queries from both ends: which function key asks which question, and what a
// NarrationLog answers. A key name goes through functionKeyNumber and then queryOfFunctionKey, so
// the first table tests the two together; F1 to F4 ask, while "f1", "F01" and F5 do not. The last
// test sends browser button numbers through standardPadButton into padAction.
TEST(QueryKeys, OnlyF1ToF3AskAndEachItsOwnQuestion) {
  const struct {
    std::string name;
    std::optional<NarrationQuery> query;
  } cases[] = {
      {"F1", NarrationQuery::keys},
      {"F2", NarrationQuery::where},
      {"F3", NarrationQuery::repeat},
      {"F4", NarrationQuery::ahead},
      {"F5", std::nullopt},
      {"F12", std::nullopt},
      {"F13", std::nullopt},
      {"F01", std::nullopt},
      {"F", std::nullopt},
      {"f1", std::nullopt},
      {"Escape", std::nullopt},
      {"1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(host::queryOfFunctionKey(host::functionKeyNumber(each.name)), each.query) << each.name;
  }
}

TEST(QueryKeys, AnswersComeFromTheLastMessageAndStatus) {
  host::NarrationLog log;
  // These two have to run before anything is written, since they check the answers of an empty
  // log.
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::repeat), "Nothing has been said yet.");
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::where), "Nothing to tell yet.");
  log.write("Player 1 rolled 4.");
  log.write("Player 1 moves from square 2 to square 6.");
  // The first text answers where, the second answers keys. Setting the status leaves the last
  // message alone, so repeat still gives the move written before it.
  log.setStatus({"Player 1 is on square 6, player 2 is on square 9.", "Nothing to answer yet.", Prompt::wait});
  // Two messages were written, and only the later one is repeated.
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::repeat), "Player 1 moves from square 2 to square 6.");
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::where), "Player 1 is on square 6, player 2 is on square 9.");
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::keys), "Nothing to answer yet.");
  // This log was given messages and a status but no board, so ahead has only its fixed reply.
  EXPECT_EQ(host::queryAnswer(log, NarrationQuery::ahead), "The board is not drawn yet.");
}

// The browser's standard gamepad layout, by button index, answers every prompt.
TEST(StandardGamepad, ButtonsAnswerEachPrompt) {
  // Expected where a press does nothing, such as button 1 at the die.
  const PadAction none{};
  const auto key = [](std::uint8_t charCode, std::uint8_t scanCode) {
    return PadAction{PadAction::Kind::key, host::BiosKey{charCode, scanCode}, 0, NarrationQuery::repeat};
  };
  const auto mouse = [](std::uint16_t bit) {
    return PadAction{PadAction::Kind::mouseButton, host::BiosKey{}, bit, NarrationQuery::repeat};
  };
  const auto query = [](NarrationQuery which) { return PadAction{PadAction::Kind::query, host::BiosKey{}, 0, which}; };
  const PadAction enter = key(host::pc::enterChar, host::pc::enterScan);
  // Buttons 8 and 9 are easy to mix up: 8 gives Esc and 9 gives Enter. Button 2 at the die asks
  // for a repeat only while narrating, and 12 does nothing even then.
  const struct {
    int index;
    Prompt prompt;
    bool narrating;
    PadAction action;
  } cases[] = {
      {0, Prompt::anyKey, false, enter},
      {0, Prompt::playerCount, false, key('1', 2)},
      {1, Prompt::playerCount, false, key('2', 3)},
      {0, Prompt::die, false, mouse(1)},
      {1, Prompt::die, false, none},
      {0, Prompt::wait, false, none},
      {0, Prompt::playAgain, false, key('y', 21)},
      {1, Prompt::playAgain, false, key('n', 49)},
      {9, Prompt::die, false, enter},
      {8, Prompt::die, false, key(host::pc::escChar, host::pc::escScan)},
      {2, Prompt::die, true, query(NarrationQuery::repeat)},
      {3, Prompt::die, true, query(NarrationQuery::where)},
      {4, Prompt::die, true, query(NarrationQuery::keys)},
      {2, Prompt::die, false, none},
      {12, Prompt::die, true, none},
  };
  for (const auto& each : cases) {
    // The layout argument is left out, so the default one applies: 0 answers '1' and 1 answers '2'
    // at playerCount.
    EXPECT_EQ(host::padAction(host::web::standardPadButton(each.index), each.prompt, each.narrating), each.action)
        << "button " << each.index << " at prompt " << static_cast<int>(each.prompt);
  }
}

}  // namespace
