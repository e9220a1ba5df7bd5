// SPDX-License-Identifier: MIT
// Carrying out a roll: the finishing rule, the walk, and the keyboard drain
// after token 2's move.
#pragma once

#include "game/steps.h"

namespace game {

// The roll would take the token past 100: warning tones and, for a while,
// "... NEEDS A { n } OR LESS TO PROCEED" on row 23. Nothing moves.
void refuseOvershoot(Game& game, Token token);

// Walks the token `die` squares, one step at a time: a pause, a tone, the
// token erased on its square and drawn on the next. The position itself is
// left for the caller to set.
void walkToken(Game& game, Token token);

// 3500 reads of the keyboard, every result thrown away.
void drainKeyboard(Game& game);

inline constexpr float drainReads = 3500;

}  // namespace game
