// SPDX-License-Identifier: MIT
// The token images: made once from their drawing texts, captured as 29 x 29
// blocks, and put by exclusive-or.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "board/square_coords.h"
#include "board/token_sprites.h"
#include "board_setup.h"
#include "console/screen.h"

namespace board {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The stick figure relative to the block's top-left corner, as (y, x from,
// x to) runs: 88 pixels within x 0..18, y 0..21.
PixelSet figureAt(int left, int top) {
  // Both ends of a run are inclusive, so {10, 0, 0} is one pixel. Rows 10 to 12 have three runs
  // each, at x 0, 9 and 18.
  const std::vector<std::tuple<int, int, int>> runs = {
      {0, 6, 12},  {1, 13, 13},  {2, 14, 14},  {3, 3, 15},   {4, 9, 9},    {5, 9, 9},    {6, 9, 9},
      {7, 9, 9},   {8, 9, 9},    {9, 0, 18},   {10, 0, 0},   {10, 9, 9},   {10, 18, 18}, {11, 0, 0},
      {11, 9, 9},  {11, 18, 18}, {12, 0, 0},   {12, 9, 9},   {12, 18, 18}, {13, 9, 9},   {14, 9, 9},
      {15, 6, 12}, {16, 6, 6},   {16, 12, 12}, {17, 6, 6},   {17, 12, 12}, {18, 3, 6},   {18, 12, 15},
      {19, 3, 3},  {19, 15, 15}, {20, 3, 3},   {20, 15, 15}, {21, 0, 3},   {21, 15, 18},
  };
  PixelSet pixels;
  for (const auto& [y, x1, x2] : runs) {
    for (int x = x1; x <= x2; ++x) pixels.insert({left + x, top + y});
  }
  return pixels;
}

// The attribute of every non-background pixel of the page.
std::map<std::pair<int, int>, int> drawn(const console::Screen& screen) {
  // Pixels of attribute 0 are left out, so an empty map means a blank page, and a stray pixel
  // anywhere on the page makes a comparison with an expected map fail.
  std::map<std::pair<int, int>, int> pixels;
  for (int y = 0; y < console::Screen::pageHeight; ++y) {
    for (int x = 0; x < console::Screen::pageWidth; ++x) {
      if (screen.pixel(x, y) != 0) pixels[{x, y}] = screen.pixel(x, y);
    }
  }
  return pixels;
}

// Gives an expected figure the same map form as drawn(), so the two can be compared whole,
// position and attribute together.
std::map<std::pair<int, int>, int> inColour(const PixelSet& pixels, int attribute) {
  std::map<std::pair<int, int>, int> result;
  for (const auto& p : pixels) result[p] = attribute;
  return result;
}

class TokenSprites : public ::testing::Test {
 protected:
  fixture::BoardRun run;  // mode 9, colour 15, start-up palette, images made
};

TEST_F(TokenSprites, AreTwentyNineSquareBlocksOfTheFigureOnACleanPage) {
  EXPECT_TRUE(drawn(run.screen()).empty());
  // Making the images must leave no trace in the drawing state either: the current point is the
  // middle of the 640 x 350 page.
  EXPECT_EQ(run.screen().state().currentPoint, (console::PixelPoint{320, 175}));
  EXPECT_EQ(run.screen().state().pen.scale, 0);
  for (const TokenSprite* sprite : {&run.token1, &run.token2}) {
    // The image starts with its two sizes as 16-bit values, low byte first, so 29 is stored as the
    // bytes 29 and 0.
    EXPECT_EQ((*sprite)[0] | ((*sprite)[1] << 8), 29);
    EXPECT_EQ((*sprite)[2] | ((*sprite)[3] << 8), 29);
  }
  const std::vector<std::tuple<const TokenSprite*, int>> tokens = {{&run.token1, 1}, {&run.token2, 3}};
  for (const auto& [sprite, attribute] : tokens) {
    putTokenAt(run.console, *sprite, 200, 50);
    EXPECT_EQ(drawn(run.screen()), inColour(figureAt(200, 50), attribute)) << "attribute " << attribute;
    // Putting the same image again at the same place erases it, since 1 xor 1 and 3 xor 3 are both
    // 0.
    putTokenAt(run.console, *sprite, 200, 50);
    EXPECT_TRUE(drawn(run.screen()).empty());
  }
}

TEST_F(TokenSprites, TwoTokensOnOneSquareStayWholeAndEraseApart) {
  // Square 10 is in the rightmost column, at x 580: the second token's block starts at 600 and
  // ends at 628, still inside the page width of 640.
  for (const float square : {37.0f, 10.0f}) {
    const SquareAnchor anchor = squareCoords[static_cast<std::size_t>(square)];
    const int x = static_cast<int>(anchor.x);
    const int y = static_cast<int>(anchor.y);
    putTokenOnSquare(run.console, Token::first, run.token1, square);
    putTokenOnSquare(run.console, Token::second, run.token2, square);
    auto both = inColour(figureAt(x, y), 1);
    // The first figure ends at x + 18 and the second starts at x + 20, so merge, which skips keys
    // already present, drops nothing. The 29-wide blocks do overlap, from x + 20 to x + 28, but
    // background pixels are 0 there and exclusive-or with 0 changes nothing.
    both.merge(inColour(figureAt(x + 20, y), 3));
    EXPECT_EQ(drawn(run.screen()), both) << "square " << square;

    // The first token goes while the second stays, so erasing one must not need the other to be
    // redrawn.
    putTokenOnSquare(run.console, Token::first, run.token1, square);
    EXPECT_EQ(drawn(run.screen()), inColour(figureAt(x + 20, y), 3)) << "square " << square;
    putTokenOnSquare(run.console, Token::second, run.token2, square);
    EXPECT_TRUE(drawn(run.screen()).empty());
  }
}

TEST_F(TokenSprites, OverOtherDrawingShowTheExclusiveOr) {
  // (attribute under the token, which token, attribute shown on the figure)
  const std::vector<std::tuple<int, const TokenSprite*, int>> cases = {
      {2, &run.token1, 3}, {3, &run.token1, 2}, {2, &run.token2, 1}, {15, &run.token2, 12}};
  for (const auto& [under, sprite, shown] : cases) {
    run.console.clearScreen();
    // The box leaves a margin around the block, which covers 300 to 328 by 100 to 128, so the
    // loops also catch changes outside the block.
    run.console.fillBox({290, 90}, {330, 130}, under);
    putTokenAt(run.console, *sprite, 300, 100);
    const PixelSet figure = figureAt(300, 100);
    for (int y = 90; y <= 130; ++y) {
      for (int x = 290; x <= 330; ++x) {
        ASSERT_EQ(run.screen().pixel(x, y), figure.contains({x, y}) ? shown : under) << x << ", " << y;
      }
    }
    putTokenAt(run.console, *sprite, 300, 100);
    for (int y = 90; y <= 130; ++y) {
      for (int x = 290; x <= 330; ++x) ASSERT_EQ(run.screen().pixel(x, y), under);
    }
  }
}

}  // namespace
}  // namespace board
