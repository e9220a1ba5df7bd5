// SPDX-License-Identifier: MIT
// The query keys while narrating, the same in every front end: F1 says what
// can be pressed now, F2 where both tokens stand and whose turn it is, F3
// says the last message again, F4 the ladders and chutes each token can
// reach with its next roll (what the board shows a player who sees it). Only unmodified presses count; the game never
// sees them, so they never stop a die.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/common/narration_log.h"
#include "host/common/pad_mapping.h"

namespace host {

// The question asked by the function key F`number` (1 ... 12), if any.
constexpr std::optional<NarrationQuery> queryOfFunctionKey(int number) {
  switch (number) {
    case 1: return NarrationQuery::keys;
    case 2: return NarrationQuery::where;
    case 3: return NarrationQuery::repeat;
    case 4: return NarrationQuery::ahead;
    default: return std::nullopt;
  }
}

// The function key's number for a key name such as "F2"; 0 for any other.
int functionKeyNumber(std::string_view name);
// The question a PC keystroke asks: an unmodified F1, F2 or F3.
std::optional<NarrationQuery> queryOfKeystroke(BiosKey key);

// One sentence naming the query keys, for the help a player hears.
inline constexpr std::string_view queryKeysHelp =
    "F1 tells what to press, F2 where the tokens are, F3 says again what you heard, F4 the ladders and chutes ahead.";

// The answer to `query` from what `log` keeps.
std::string queryAnswer(const NarrationLog& log, NarrationQuery query);

}  // namespace host
