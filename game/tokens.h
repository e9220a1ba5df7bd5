// SPDX-License-Identifier: MIT
// Putting the tokens on the page: token 1 at the anchor of its square, token
// 2 20 pixels to its right, each with its own image put by exclusive-or, so a
// second put at the same place erases it.
#pragma once

#include "game/game_state.h"

namespace game {

void putToken(console::Console& console, const GameState& state, Token token, float position);

// Draws the two token images once and captures them into the state.
void makeTokenImages(console::Console& console, GameState& state);

// Draws the whole board, tokens in the start area.
void drawBoard(console::Console& console, GameState& state);

}  // namespace game
