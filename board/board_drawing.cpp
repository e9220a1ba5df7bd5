#include "board/board_drawing.h"

namespace board {

namespace {

console::Point pointOf(console::PixelPoint p) { return {p.x, p.y}; }

void fill(console::Screen& screen, const PixelBox& box, int attribute) {
  screen.fillBox(pointOf(box.corner1), pointOf(box.corner2), attribute);
}

// Each product and each sum is rounded to single precision on its own, as
// the rung positions have always been worked out.
float rungCoordinate(float base, float perRung, int rung) {
  const float product = perRung * static_cast<float>(rung);
  const float sum = base + product;
  return sum;
}

console::Point rungEnd(const RungEnd& end, int rung) {
  return {rungCoordinate(end.x, end.xPerRung, rung), rungCoordinate(end.y, end.yPerRung, rung)};
}

void drawSquareNumbers(console::Screen& screen) {
  for (const NumberRow& row : SquareNumberRows) {
    screen.locate(row.row, row.column);
    screen.printLine(console::Text(row.text));
  }
}

void drawGrid(console::Screen& screen) {
  for (const int top : HorizontalBarTops) {
    fill(screen, {{horizontalBarLeft, top}, {horizontalBarRight, top + 1}}, gridAttribute);
  }
  for (const int left : VerticalBarLefts) {
    fill(screen, {{left, verticalBarTop}, {left + 1, verticalBarBottom}}, gridAttribute);
  }
  fill(screen, RightEdgeBar, gridAttribute);
}

void drawChutes(console::Screen& screen) {
  for (const PixelBox& box : ChuteBoxes) fill(screen, box, chuteAttribute);
}

void drawLadders(console::Screen& screen) {
  for (const Ladder& ladder : Ladders) {
    screen.drawLine(pointOf(ladder.rail1.corner1), pointOf(ladder.rail1.corner2));
    screen.drawLine(pointOf(ladder.rail2.corner1), pointOf(ladder.rail2.corner2));
    for (int rung = 1; rung <= ladder.rungCount; ++rung) {
      const RungPoints ends = rungPoints(ladder, rung);
      screen.drawLine(ends.from, ends.to);
    }
  }
}

void drawStartTokens(console::Screen& screen, const SquareCoords& coords, const TokenSprite& token1,
                     const TokenSprite& token2) {
  constexpr float startArea = 0;
  putTokenOnSquare(screen, coords, Token::first, token1, startArea);
  putTokenOnSquare(screen, coords, Token::second, token2, startArea);
}

void drawDieFrame(console::Screen& screen) {
  for (const PixelBox& bar : DieFrameBars) fill(screen, bar, dieFrameAttribute);
}

}  // namespace

RungPoints rungPoints(const Ladder& ladder, int rung) {
  return {rungEnd(ladder.rungFrom, rung), rungEnd(ladder.rungTo, rung)};
}

void drawBoard(console::Screen& screen, const SquareCoords& coords, const TokenSprite& token1,
               const TokenSprite& token2) {
  drawSquareNumbers(screen);
  drawGrid(screen);
  drawChutes(screen);
  drawLadders(screen);
  drawStartTokens(screen, coords, token1, token2);
  drawDieFrame(screen);
}

}  // namespace board
