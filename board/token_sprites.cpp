#include "board/token_sprites.h"

#include "console/graphics_macro.h"

namespace board {

namespace {

void captureFigure(console::Screen& screen, std::string_view drawing, TokenSprite& sprite) {
  console::drawMacro(screen, console::Text(drawing));
  screen.getSprite({spriteCaptureFrom.x, spriteCaptureFrom.y}, {spriteCaptureTo.x, spriteCaptureTo.y}, sprite);
  screen.clearScreen();
}

}  // namespace

void makeTokenSprites(console::Screen& screen, TokenSprite& token1, TokenSprite& token2) {
  captureFigure(screen, token1Drawing, token1);
  captureFigure(screen, token2Drawing, token2);
}

void putTokenAt(console::Screen& screen, const TokenSprite& sprite, float x, float y) {
  screen.putSprite({x, y}, sprite, console::PutAction::Xor);
}

void putTokenOnSquare(console::Screen& screen, const SquareCoords& coords, Token token, const TokenSprite& sprite,
                      float position) {
  const SquareAnchor anchor = anchorOf(coords, position);
  const float x = token == Token::first ? anchor.x : anchor.x + token2Offset;
  putTokenAt(screen, sprite, x, anchor.y);
}

}  // namespace board
