#include "game/tokens.h"

#include "board/board_drawing.h"

namespace game {

void putToken(console::Console& console, const GameState& state, Token token, float position) {
  board::putTokenOnSquare(console, state.squareCoords, token,
                          token == Token::first ? state.tokenSprite1 : state.tokenSprite2, position);
}

void makeTokenImages(console::Console& console, GameState& state) {
  board::makeTokenSprites(console, state.tokenSprite1, state.tokenSprite2);
}

void drawBoard(console::Console& console, GameState& state) {
  board::fillSquareCoords(state.squareCoords);
  board::drawBoard(console, state.squareCoords, state.tokenSprite1, state.tokenSprite2);
}

}  // namespace game
