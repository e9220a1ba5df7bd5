// SPDX-License-Identifier: MIT
#include "board/board_drawing.h"

namespace board {

namespace {

console::Point pointOf(console::PixelPoint p) { return {p.x, p.y}; }

void fill(console::Console& console, const PixelBox& box, int attribute) {
  console.fillBox(pointOf(box.corner1), pointOf(box.corner2), attribute);
}

// Each product and each sum is rounded to single precision on its own, as
// the rung positions have always been worked out.
float rungCoordinate(float base, float perRung, int rung) {
  // With 7.3f per rung, rung 5 gives a product of exactly 36.5 and, from base 70, a sum of 106.5,
  // which goes to the even pixel 106. A wider intermediate would keep the small excess of 7.3f and
  // could tip such a tie to 107.
  const float product = perRung * static_cast<float>(rung);
  const float sum = base + product;
  return sum;
}

console::Point rungEnd(const RungEnd& end, int rung) {
  return {rungCoordinate(end.x, end.xPerRung, rung), rungCoordinate(end.y, end.yPerRung, rung)};
}

void drawSquareNumbers(console::Console& console) {
  for (const NumberRow& row : SquareNumberRows) {
    console.locate(row.row, row.column);
    console.printLine(row.text);
  }
}

void drawGrid(console::Console& console) {
  for (const int top : HorizontalBarTops) {
    fill(console, {{horizontalBarLeft, top}, {horizontalBarRight, top + 1}}, gridAttribute);
  }
  for (const int left : VerticalBarLefts) {
    fill(console, {{left, verticalBarTop}, {left + 1, verticalBarBottom}}, gridAttribute);
  }
  // A bar at the next 64-pixel step would start at x = 640, off the page, so this one sits at 638
  // and 639.
  fill(console, RightEdgeBar, gridAttribute);
}

void drawChutes(console::Console& console) {
  // Corners come in either order: {210, 117} to {40, 124} runs right to left.
  for (const PixelBox& box : ChuteBoxes) fill(console, box, chuteAttribute);
}

void drawLadders(console::Console& console) {
  for (const Ladder& ladder : Ladders) {
    console.drawLine(pointOf(ladder.rail1.corner1), pointOf(ladder.rail1.corner2));
    console.drawLine(pointOf(ladder.rail2.corner1), pointOf(ladder.rail2.corner2));
    // Rung 0 would only join the rail ends. In the first ladder it would start at (60, 280), where
    // rail1 begins; rung 9 starts at (168, 208), one step short of that rail's end at (180, 200).
    for (int rung = 1; rung <= ladder.rungCount; ++rung) {
      const RungPoints ends = rungPoints(ladder, rung);
      console.drawLine(ends.from, ends.to);
    }
  }
}

void drawStartTokens(console::Console& console, const TokenSprite& token1, const TokenSprite& token2) {
  constexpr float startArea = 0;
  putTokenOnSquare(console, Token::first, token1, startArea);
  putTokenOnSquare(console, Token::second, token2, startArea);
}

void drawDieFrame(console::Console& console) {
  for (const PixelBox& bar : DieFrameBars) fill(console, bar, dieFrameAttribute);
}

}  // namespace

RungPoints rungPoints(const Ladder& ladder, int rung) {
  return {rungEnd(ladder.rungFrom, rung), rungEnd(ladder.rungTo, rung)};
}

// The order matters where shapes overlap: chutes go over the grid, and ladders cross both. The
// tokens are put by exclusive-or, so putting the same sprites at position 0 again takes them off.
void drawBoard(console::Console& console, const TokenSprite& token1, const TokenSprite& token2) {
  drawSquareNumbers(console);
  drawGrid(console);
  drawChutes(console);
  drawLadders(console);
  drawStartTokens(console, token1, token2);
  drawDieFrame(console);
}

}  // namespace board
