// SPDX-License-Identifier: MIT
// The record of values that the steps of the game share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/square_coords.h"
#include "board/token_sprites.h"
#include "console/console.h"

namespace game {

// The two tokens: token 1 is player 1's, token 2 player 2's or the computer's.
using Token = board::Token;

// The last square: a token that reaches it wins.
inline constexpr float goalSquare = board::squareCount;

struct GameState {
  float speed = 0;           // the pacing setting, read once at start-up
  console::Text playerMode;  // "2": player 2 moves token 2; otherwise the computer
  float position1 = 0;       // 0 the start area, 1 .. 100 the squares
  float position2 = 0;
  float die = 0;          // 0 before the first roll of a game, then 1 .. 6
  console::Text lastKey;  // the last keystroke read; empty when none was waiting
  board::TokenSprite tokenSprite1{};
  board::TokenSprite tokenSprite2{};
  console::MouseState mouse;  // filled by the die loops
  float delayCount = 0;       // the counter of the pauses and of the title wait
};

inline float& positionOf(GameState& state, Token token) {
  return token == Token::first ? state.position1 : state.position2;
}

}  // namespace game
