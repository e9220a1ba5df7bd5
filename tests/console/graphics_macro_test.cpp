// SPDX-License-Identifier: MIT
// The graphics macro language: the token figure, the pen's syntax and state,
// and the refused strings.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "console/graphics_macro.h"
#include "console/screen.h"
#include "support/drawn_pixels.h"
#include "support/service_error.h"

namespace console {
namespace {

using testing_support::drawnPixels;
using testing_support::PixelSet;

// S12 makes each count worth 12/4 = 3 pixels, so R2 covers 6. One test replaces the digit at index
// 10, so the text up to there must keep its layout.
const Text token1Text = "BM100,100C1S12BR2R2FL2NL2D2L3DUR6DUL3D2LDLDLBR6LULULU";

// Both ends are included and x1 must not exceed x2, or the set is empty; a stroke drawn leftwards
// is therefore given by its left end first.
PixelSet horizontalRun(int y, int x1, int x2) {
  PixelSet pixels;
  for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
  return pixels;
}

void expectIllegal(Screen& screen, const Text& commands) {
  EXPECT_EQ(testing_support::errorOf([&] { drawMacro(screen, commands); }), message::illegalFunctionCall)
      << "\"" << commands << "\"";
}

class GraphicsMacro : public testing::Test {
 protected:
  // Drawing is refused on the character screen a new Screen starts with, so the fixture switches
  // modes first.
  GraphicsMacro() { screen.setScreenMode(9); }
  void penAt(int x, int y) { screen.state().currentPoint = {x, y}; }
  Screen screen;
};

// The figure's 24 segments, in drawing order (N keeps the pen at the start
// of segment 4).
struct Segment {
  PixelPoint from;
  PixelPoint to;
};
// B moves have no entry: after segment 18 ends at x 100, BR6 carries the pen 18 pixels to x 118,
// where segment 19 starts.
const std::vector<Segment> tokenSegments = {
    {{106, 100}, {112, 100}}, {{112, 100}, {115, 103}}, {{115, 103}, {109, 103}}, {{109, 103}, {103, 103}},
    {{109, 103}, {109, 109}}, {{109, 109}, {100, 109}}, {{100, 109}, {100, 112}}, {{100, 112}, {100, 109}},
    {{100, 109}, {118, 109}}, {{118, 109}, {118, 112}}, {{118, 112}, {118, 109}}, {{118, 109}, {109, 109}},
    {{109, 109}, {109, 115}}, {{109, 115}, {106, 115}}, {{106, 115}, {106, 118}}, {{106, 118}, {103, 118}},
    {{103, 118}, {103, 121}}, {{103, 121}, {100, 121}}, {{118, 121}, {115, 121}}, {{115, 121}, {115, 118}},
    {{115, 118}, {112, 118}}, {{112, 118}, {112, 115}}, {{112, 115}, {109, 115}}, {{109, 115}, {109, 112}},
};

// Where the token text can be cut just after each drawing move: after a
// move letter and its digits, unless the move was B-prefixed.
std::vector<std::size_t> cutsAfterDrawingMoves(const Text& text) {
  std::vector<std::size_t> cuts;
  const std::string moves = "UDLREFGHM";
  char previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Other characters are stepped over, but letters are remembered so that a B directly before a
    // move is noticed.
    if (moves.find(text[i]) == std::string::npos) {
      if (std::isalpha(static_cast<unsigned char>(text[i]))) previous = text[i];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ',')) ++end;
    // In BR2R2 the first R follows B and gives no cut, while the second follows R and gives one
    // after its digit. The N of NL2 does not suppress a cut, since that stroke is drawn.
    if (previous != 'B') cuts.push_back(end);
    previous = text[i];
    // The loop's own increment then lands on the first character after the digits.
    i = end - 1;
  }
  return cuts;
}

TEST_F(GraphicsMacro, TokenTextDrawsTheTwentyFourSegmentsInOrder) {
  const std::vector<std::size_t> cuts = cutsAfterDrawingMoves(token1Text);
  // The loop indexes tokenSegments by cut, so the sizes must agree before it runs.
  ASSERT_EQ(cuts.size(), tokenSegments.size());
  Screen strokes;
  strokes.setScreenMode(9);
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    // Every round replays the text from its start on a cleared screen, while strokes is never
    // cleared and gathers segments 1 to k + 1. The first difference therefore points to the
    // segment just added.
    screen.clearScreen();
    drawMacro(screen, token1Text.substr(0, cuts[k]));
    strokes.state().drawColour = 1;
    strokes.strokeSegment(tokenSegments[k].from, tokenSegments[k].to);
    ASSERT_EQ(drawnPixels(screen), drawnPixels(strokes)) << "after segment " << k + 1;
    // Index 3 is the NL2 stroke, after which the pen is back at its start.
    const PixelPoint penAfter = (k == 3) ? tokenSegments[k].from : tokenSegments[k].to;
    EXPECT_EQ(screen.state().currentPoint, penAfter) << "after segment " << k + 1;
  }
}

TEST_F(GraphicsMacro, TokenFigureIsTheEightyEightPixelsInItsColour) {
  // The figure by rows, as (y, x from, x to) runs.
  const std::vector<std::tuple<int, int, int>> runs = {
      {100, 106, 112}, {101, 113, 113}, {102, 114, 114}, {103, 103, 115}, {104, 109, 109}, {105, 109, 109},
      {106, 109, 109}, {107, 109, 109}, {108, 109, 109}, {109, 100, 118}, {110, 100, 100}, {110, 109, 109},
      {110, 118, 118}, {111, 100, 100}, {111, 109, 109}, {111, 118, 118}, {112, 100, 100}, {112, 109, 109},
      {112, 118, 118}, {113, 109, 109}, {114, 109, 109}, {115, 106, 112}, {116, 106, 106}, {116, 112, 112},
      {117, 106, 106}, {117, 112, 112}, {118, 103, 106}, {118, 112, 115}, {119, 103, 103}, {119, 115, 115},
      {120, 103, 103}, {120, 115, 115}, {121, 100, 103}, {121, 115, 118},
  };
  PixelSet expected;
  // merge leaves out pixels already present, so overlapping runs would bring the total below the
  // 88 checked next.
  for (const auto& [y, x1, x2] : runs) expected.merge(horizontalRun(y, x1, x2));
  ASSERT_EQ(expected.size(), 88u);

  for (const int colour : {1, 3}) {
    screen.clearScreen();
    Text text = token1Text;
    text[10] = static_cast<char>('0' + colour);  // the C of "C1"
    drawMacro(screen, text);
    EXPECT_EQ(drawnPixels(screen), expected) << "colour " << colour;
    for (const auto& [x, y] : expected) ASSERT_EQ(screen.pixel(x, y), colour);
    EXPECT_EQ(screen.state().currentPoint, (PixelPoint{109, 112}));
    EXPECT_EQ(screen.state().pen.scale, 12);
    EXPECT_EQ(screen.state().drawColour, colour);
  }
}

// One string from a pen at (x, y) with a scale: the pixels it sets and where
// the pen ends.
struct MacroCase {
  const char* name;
  PixelPoint start;
  // 0 means unscaled; otherwise a count moves count * scale / 4 pixels.
  int scale;
  Text commands;
  PixelSet pixels;
  // May lie off the page, since the stroke is clipped there but the pen is not.
  PixelPoint end;
};

TEST_F(GraphicsMacro, MovesPrefixesScaleAndSyntax) {
  // The division drops the fraction: at scale 5 a step of -1 gives -5/4 = -1, at scale 3 it gives
  // -3/4 = 0 but still sets the pen's pixel, and at scale 6 L3 gives -18/4 = -4, from x 10 to 6.
  // In BC2S8R1R1 the first R1 uses up the B and moves 2 pixels to x 12; the second draws from
  // there to 14.
  const std::vector<MacroCase> cases = {
      {"absolute move without drawing", {320, 175}, 0, "BM100,100", {}, {100, 100}},
      {"count scaled by 12/4", {0, 0}, 12, "R2", horizontalRun(0, 0, 6), {6, 0}},
      {"unscaled count", {0, 0}, 0, "R2", horizontalRun(0, 0, 2), {2, 0}},
      {"default count 1", {10, 10}, 0, "R", horizontalRun(10, 10, 11), {11, 10}},
      {"count 0 sets the pen pixel", {50, 60}, 0, "U0", {{50, 60}}, {50, 60}},
      {"diagonal F", {112, 100}, 12, "F", {{112, 100}, {113, 101}, {114, 102}, {115, 103}}, {115, 103}},
      {"E, G and H", {20, 20}, 0, "EGH", {{20, 20}, {21, 19}, {20, 20}, {19, 19}}, {19, 19}},
      {"N draws but stays", {109, 103}, 12, "NL2", horizontalRun(103, 103, 109), {109, 103}},
      {"down and back up", {30, 30}, 4, "DU", {{30, 30}, {30, 31}}, {30, 30}},
      {"scale 5 keeps a step of -1", {10, 10}, 5, "L", {{9, 10}, {10, 10}}, {9, 10}},
      {"scale 3 makes a step of 1 zero", {10, 10}, 3, "L", {{10, 10}}, {10, 10}},
      {"scale truncates toward zero", {10, 10}, 6, "L3", horizontalRun(10, 6, 10), {6, 10}},
      {"negative count runs backwards", {10, 10}, 0, "R-3", horizontalRun(10, 7, 10), {7, 10}},
      {"absolute M is not scaled", {0, 0}, 12, "BM10,20", {}, {10, 20}},
      {"relative M is scaled", {10, 10}, 8, "BM+3,-2", {}, {16, 6}},
      {"relative M by a minus sign", {10, 10}, 0, "BM-3,2", {}, {7, 12}},
      {"B survives C and S", {10, 10}, 0, "BC2S8R1R1", horizontalRun(10, 12, 14), {14, 10}},
      {"B and N together neither draw nor move", {10, 10}, 0, "NBR2R1", horizontalRun(10, 10, 11), {11, 10}},
      {"N survives C and S", {10, 10}, 0, "NC2S4R5R1", horizontalRun(10, 10, 15), {11, 10}},
      {"lower case and blanks", {0, 0}, 0, " bm 100,100 \t c1 r2 ", horizontalRun(100, 100, 102), {102, 100}},
      {"four digits then a command", {0, 0}, 0, "BR0005D", {{5, 0}, {5, 1}}, {5, 1}},
      {"five digits ending the string", {0, 0}, 0, "R00005", horizontalRun(0, 0, 5), {5, 0}},
      {"five-digit y ending the string", {0, 0}, 0, "BM1,00002", {}, {1, 2}},
      {"stroke cut at the page edge", {630, 10}, 0, "R20", horizontalRun(10, 630, 639), {650, 10}},
  };
  for (const MacroCase& c : cases) {
    screen.clearScreen();
    // Position and scale are set after clearScreen, which resets both.
    penAt(c.start.x, c.start.y);
    screen.state().pen.scale = c.scale;
    drawMacro(screen, c.commands);
    EXPECT_EQ(drawnPixels(screen), c.pixels) << c.name;
    EXPECT_EQ(screen.state().currentPoint, c.end) << c.name;
    EXPECT_FALSE(screen.state().pen.skipDraw) << c.name;
    EXPECT_FALSE(screen.state().pen.stayPut) << c.name;
  }
}

TEST_F(GraphicsMacro, ColourCommandAndPenStateCarryOver) {
  penAt(10, 10);
  drawMacro(screen, "C99");  // above 15 acts as 15
  EXPECT_EQ(screen.state().drawColour, 15);
  drawMacro(screen, "C4S8B");  // a prefix waits for the next move, also in the next string
  drawMacro(screen, "R1");
  EXPECT_EQ(screen.pixel(10, 10), 0);
  // S8 doubles the count, so R1 goes from x 10 to 12; the B from the previous string keeps it
  // undrawn.
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{12, 10}));
  drawMacro(screen, "R1");
  EXPECT_EQ(screen.pixel(13, 10), 4);
  EXPECT_EQ(screen.pixel(14, 10), 4);

  screen.clearScreen();  // resets pen, scale and prefixes
  drawMacro(screen, "BR1");
  // The cleared pen is at the page centre, (320, 175), and R1 without a scale moves one pixel.
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{321, 175}));
  EXPECT_EQ(screen.state().pen.scale, 0);
}

TEST_F(GraphicsMacro, RefusedStringsFailAsIllegalFunctionCall) {
  // A fifth digit is accepted only at the end of the string, so R00005U fails on syntax, whereas
  // R99999 has an allowed form and fails because the pen would pass 32767.
  const std::vector<Text> refused = {
      // out of range or missing numbers
      "S0",
      "S256",
      "S-4",
      "S",
      "SR1",
      "C",
      "CR2",
      "C-1",
      "M10",
      "M10,",
      "M,10",
      "R-",
      "M+,3",
      // unknown commands, and the ones this pen does not offer
      "K",
      ";",
      "R1;",
      "A1",
      "TA30",
      "P1,1",
      "X",
      // too many digits
      "R00005U",
      "R000005",
      "BM00100,1",
      // a pen position beyond the 16-bit coordinate range
      "R99999",
      "BM1,40000",
  };
  for (const Text& commands : refused) {
    // Clears whatever the last refused string may have left in the pen, so each one starts alike.
    screen.clearScreen();
    expectIllegal(screen, commands);
  }
}

TEST_F(GraphicsMacro, AnErrorKeepsTheStrokesBeforeIt) {
  penAt(10, 10);
  // Commands run as they are read: R5 and D2 are drawn before K is reached, and R9 never is.
  expectIllegal(screen, "R5D2K R9");
  PixelSet expected = horizontalRun(10, 10, 15);
  expected.insert({15, 11});
  expected.insert({15, 12});
  EXPECT_EQ(drawnPixels(screen), expected);
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{15, 12}));
}

TEST(GraphicsMacroScreen, FailsOnTheCharacterScreen) {
  Screen screen;
  expectIllegal(screen, "R1");
  // Even an empty text fails, so the screen mode is checked without waiting for a command.
  expectIllegal(screen, "");
}

}  // namespace
}  // namespace console
