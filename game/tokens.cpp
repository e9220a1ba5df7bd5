// SPDX-License-Identifier: MIT
#include "game/tokens.h"

#include "board/board_drawing.h"

namespace game {

// Hands the token images kept in the game state to the board's drawing functions. makeTokenImages
// must have filled them before putToken or drawBoard puts them on the page.
void putToken(console::Console& console, const GameState& state, Token token, float position) {
  board::putTokenOnSquare(console, token, token == Token::first ? state.tokenSprite1 : state.tokenSprite2, position);
}

void makeTokenImages(console::Console& console, GameState& state) {
  board::makeTokenSprites(console, state.tokenSprite1, state.tokenSprite2);
}

void drawBoard(console::Console& console, GameState& state) {
  board::drawBoard(console, state.tokenSprite1, state.tokenSprite2);
}

}  // namespace game
