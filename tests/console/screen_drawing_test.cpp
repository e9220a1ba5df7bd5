// SPDX-License-Identifier: MIT
// Lines, boxes, filled rectangles and the drawing state they leave.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "console/errors.h"
#include "console/screen.h"
#include "support/drawn_pixels.h"
#include "support/service_error.h"

namespace console {
namespace {

using testing_support::drawnPixels;
using testing_support::PixelSet;

// Both corners belong to the set, so it holds (x2 - x1 + 1) * (y2 - y1 + 1) pixels. Corners passed
// in reverse order give an empty set.
PixelSet rectangle(int x1, int y1, int x2, int y2) {
  PixelSet pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
  }
  return pixels;
}

using testing_support::expectIllegal;

class Drawing : public testing::Test {
 protected:
  Drawing() { screen.setScreenMode(9); }
  Screen screen;
};

TEST(CoordTest, SinglesRoundToNearestHalvesToEven) {
  // Exact halves tell rounding to even from rounding up: 182.5 goes down to 182 while 187.5 goes
  // up to 188. The last two values are the ends of the accepted range.
  const std::pair<float, int> cases[] = {{187.5f, 188},  {182.5f, 182},     {129.5f, 130},      {128.5f, 128},
                                         {0.4999f, 0},   {-0.5f, 0},        {-1.5f, -2},        {-2.6f, -3},
                                         {639.49f, 639}, {32767.0f, 32767}, {-32768.0f, -32768}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(Coord(value).value, expected) << value;
}

TEST(CoordTest, SinglesOutsideTheSixteenBitRangeAreRefused) {
  // 32767.5 is a tie whose even neighbour is 32768, one past the largest 16-bit value. NaN
  // compares false with both limits, so a test for "below or above" alone would let it through.
  for (const float value :
       {32767.5f, -32769.0f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    expectIllegal([value] { (void)Coord(value); });
  }
}

TEST_F(Drawing, LineSetsItsPixelsAndTheDrawingState) {
  screen.drawLine({0, 0}, {4, 1}, 5);
  // The exact line is at y = 0.25 when x = 1, yet the expected pixel is (1, 1): the step to row 1
  // comes straight after the first pixel. A routine that picks the nearest pixel would fail here.
  EXPECT_EQ(drawnPixels(screen), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(screen.pixel(2, 1), 5);
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{4, 1}));
  EXPECT_EQ(screen.state().drawColour, 5);
}

TEST_F(Drawing, ColourMinusOneIsTheForegroundAndAbove15Is15) {
  screen.setColor(3);
  // A line whose ends coincide sets one pixel, which is enough to read back the colour used.
  screen.drawLine({10, 10}, {10, 10}, -1);
  EXPECT_EQ(screen.pixel(10, 10), 3);
  // The state keeps the resolved colour 3, not the -1 that was passed.
  EXPECT_EQ(screen.state().drawColour, 3);
  screen.drawLine({11, 10}, {11, 10}, 99);
  EXPECT_EQ(screen.pixel(11, 10), 15);
  EXPECT_EQ(screen.state().drawColour, 15);
  expectIllegal([this] { screen.drawLine({1, 1}, {2, 2}, -2); });
}

TEST_F(Drawing, SingleCoordinatesRoundBeforeDrawing) {
  screen.drawLine({187.5f, 182.5f}, {187.5f, 182.5f}, 1);
  EXPECT_EQ(drawnPixels(screen), (PixelSet{{188, 182}}));
}

TEST_F(Drawing, ClippedLineDrawsTheShortenedSegmentAndKeepsThePassedEnd) {
  // The page ends at x = 639, so columns 620 to 639 remain: one pixel each, 20 in all. The full
  // line has y = 101.4 at x = 639, hence the end at row 101.
  screen.drawLine({620, 100}, {660, 103}, 2);
  const PixelSet pixels = drawnPixels(screen);
  EXPECT_EQ(pixels.size(), 20u);
  EXPECT_TRUE(pixels.count({620, 100}));
  EXPECT_TRUE(pixels.count({639, 101}));
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{660, 103}));
  // Wholly off the page: nothing drawn, still no error.
  screen.drawLine({-5, -5}, {-50, 400}, 2);
  EXPECT_EQ(drawnPixels(screen), pixels);
}

TEST_F(Drawing, LineFromCurrentStartsAtTheCurrentPoint) {
  screen.drawLine({5, 5}, {8, 5}, 1);
  // The corner (8, 5) belongs to both lines but counts once in the set, which leaves six pixels.
  screen.drawLineFromCurrent({8, 7}, 1);
  EXPECT_EQ(drawnPixels(screen), (PixelSet{{5, 5}, {6, 5}, {7, 5}, {8, 5}, {8, 6}, {8, 7}}));
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{8, 7}));
}

TEST_F(Drawing, StyleIsReadPixelByPixelAndGoesBackToSolid) {
  screen.drawLine({0, 0}, {19, 0}, 1, 0xCCCC);  // 1100 repeated
  // One bit is used per pixel, starting from bit 15. Twenty pixels outrun the 16 bits, so x = 16
  // starts again at bit 15.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(screen.pixel(x, 0), (x % 4) < 2 ? 1 : 0) << x;
  EXPECT_EQ(screen.state().lineStyle, 0xFFFF);
}

TEST_F(Drawing, BoxOutlineRunsItsStyleOnFromSideToSide) {
  screen.drawBox({2, 2}, {6, 5}, 4);
  PixelSet outline = rectangle(2, 2, 6, 5);
  // Taking the 3 x 2 inside out of the 5 x 4 rectangle leaves the 14 border pixels.
  for (const auto& inner : rectangle(3, 3, 5, 4)) outline.erase(inner);
  EXPECT_EQ(drawnPixels(screen), outline);
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{6, 5}));

  // With a pattern of one pixel on, one off, the sides continue the pattern:
  // bottom (2..6, y 10) uses bits 15..11, top (y 7) bits 10..6, and so on.
  screen.clearScreen();
  // The sides take 5 + 5 + 4 + 4 = 18 bits, so the left side runs from bit 0 back to bit 15.
  // Corners are visited twice, and an off bit leaves the pixel alone: (6, 10) is set by bit 11 of
  // the bottom and survives bit 2 of the right side.
  screen.drawBox({2, 7}, {6, 10}, 4, 0xAAAA);
  // clang-format off
  const PixelSet expected = {{2, 10}, {4, 10}, {6, 10},  // bits 15, 13, 11
                             {3, 7},  {5, 7},            // bits 9, 7
                             {6, 7},  {6, 9},            // right side 7..10: bits 5, 3
                             {2, 7},  {2, 9}};           // left side 7..10: bits 1, 15
  // clang-format on
  EXPECT_EQ(drawnPixels(screen), expected);
}

// The corners are given as a caller would pass them, in either order and possibly off the page;
// pixels is what remains after cutting to 640 x 350.
struct FillCase {
  Point corner1;
  Point corner2;
  PixelSet pixels;
};

TEST_F(Drawing, FillBoxFillsTheLimitedRectangle) {
  const FillCase cases[] = {
      {{100, 345}, {175, 350}, rectangle(100, 345, 175, 349)},
      {{175, 350}, {100, 345}, rectangle(100, 345, 175, 349)},
      {{175, 300}, {180, 385}, rectangle(175, 300, 180, 349)},
      {{-20, -20}, {1, 1}, rectangle(0, 0, 1, 1)},
      {{700, 10}, {800, 20}, {}},
  };
  for (const FillCase& c : cases) {
    screen.clearScreen();
    screen.fillBox(c.corner1, c.corner2, 2);
    EXPECT_EQ(drawnPixels(screen), c.pixels);
    // The current point is the second corner as passed, neither sorted nor cut: (800, 20) in the
    // last case, where nothing is filled.
    EXPECT_EQ(screen.state().currentPoint, (PixelPoint{c.corner2.x.value, c.corner2.y.value}));
    EXPECT_EQ(screen.state().drawColour, 2);
  }
  // Checks the helper itself: 6 columns by 50 rows.
  EXPECT_EQ(rectangle(175, 300, 180, 349).size(), 300u);
}

TEST_F(Drawing, ShapeCodesPickTheOperation) {
  screen.drawShape(0, {0, 0}, {2, 0}, 1);
  screen.drawShape(1, {10, 10}, {12, 12}, 1);
  screen.drawShape(2, {20, 20}, {21, 21}, 1);
  PixelSet expected = {{0, 0}, {1, 0}, {2, 0}};
  for (const auto& p : rectangle(10, 10, 12, 12)) {
    // Code 1 draws an outline, so the centre of the 3 x 3 box stays clear; code 2 below fills its
    // box.
    if (p != std::pair{11, 11}) expected.insert(p);
  }
  for (const auto& p : rectangle(20, 20, 21, 21)) expected.insert(p);
  EXPECT_EQ(drawnPixels(screen), expected);
  for (const int shape : {-1, 3}) expectIllegal([this, shape] { screen.drawShape(shape, {0, 0}, {1, 1}); });
}

TEST_F(Drawing, StrokeUsesDrawColourAndLeavesCurrentPoint) {
  // strokeSegment takes no colour argument, so the test sets the colour through the state.
  screen.state().drawColour = 6;
  screen.strokeSegment({630, 5}, {650, 5});
  EXPECT_EQ(drawnPixels(screen), rectangle(630, 5, 639, 5));
  EXPECT_EQ(screen.pixel(635, 5), 6);
  // This is still the point that the switch to mode 9 set, not an end of the segment.
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{320, 175}));
}

TEST(DrawingOnTheCharacterScreen, EveryPageOperationIsRefused) {
  // No mode is set here, so the screen is still the character screen.
  Screen screen;
  std::vector<std::uint8_t> buffer(1024);
  const std::vector<std::function<void()>> operations = {
      [&] {
        screen.drawLine({0, 0}, {1, 1});
      },
      [&] {
        screen.drawLineFromCurrent({1, 1});
      },
      [&] {
        screen.drawBox({0, 0}, {1, 1});
      },
      [&] {
        screen.fillBox({0, 0}, {1, 1});
      },
      [&] {
        screen.drawShape(0, {0, 0}, {1, 1});
      },
      [&] {
        screen.strokeSegment({0, 0}, {1, 1});
      },
      [&] {
        screen.getSprite({0, 0}, {1, 1}, buffer);
      },
      [&] {
        // The block is well formed: width 1, height 1, then one byte for each of four planes. The
        // refusal must therefore come from the screen mode and not from the block check.
        screen.putSprite({0, 0}, std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0, 0, 0}, PutAction::Xor);
      },
  };
  for (const auto& operation : operations) expectIllegal(operation);
  // Reading a pixel is not refused on this screen; it gives 0.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(screen.pixel(x, x), 0);
}

}  // namespace
}  // namespace console
