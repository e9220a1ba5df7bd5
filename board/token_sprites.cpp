// SPDX-License-Identifier: MIT
#include "board/token_sprites.h"

namespace board {

namespace {

void captureFigure(console::Console& console, std::string_view drawing, TokenSprite& sprite) {
  console.drawMacro(drawing);
  console.getSprite({spriteCaptureFrom.x, spriteCaptureFrom.y}, {spriteCaptureTo.x, spriteCaptureTo.y}, sprite);
  // Both drawings start at (100, 100), so without this the second capture would also hold the
  // first figure.
  console.clearScreen();
}

}  // namespace

void makeTokenSprites(console::Console& console, TokenSprite& token1, TokenSprite& token2) {
  captureFigure(console, token1Drawing, token1);
  captureFigure(console, token2Drawing, token2);
}

void putTokenAt(console::Console& console, const TokenSprite& sprite, float x, float y) {
  console.putSprite({x, y}, sprite, console::PutAction::Xor);
}

void putTokenOnSquare(console::Console& console, Token token, const TokenSprite& sprite, float position) {
  const SquareAnchor anchor = anchorOf(position);
  // Square 11 has its anchor at (580, 243), so token 2 goes to x = 600. The 29-pixel-wide blocks
  // then share 9 columns, and exclusive-or lets either be removed without spoiling the other.
  const float x = token == Token::first ? anchor.x : anchor.x + token2Offset;
  putTokenAt(console, sprite, x, anchor.y);
}

}  // namespace board
