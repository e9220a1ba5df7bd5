// SPDX-License-Identifier: MIT
// The board: square numbers, grid, chutes, ladders, the two tokens in the
// start area and the frame of the die, drawn as one fixed list of text and
// drawing operations on an empty graphics page at the start of every game.
//
// The numbers and the ladders take the colour in force (15 in the first game
// of a run, 11 in later ones); everything else names its attribute.
#pragma once

#include <array>
#include <string_view>

#include "board/square_coords.h"
#include "board/token_sprites.h"
#include "console/console.h"

namespace board {

struct PixelBox {
  console::PixelPoint corner1;
  console::PixelPoint corner2;
};

// One row of square numbers, printed at a text row and column.
struct NumberRow {
  int row;
  int column;
  std::string_view text;
};

inline constexpr std::array<NumberRow, 10> SquareNumberRows = {{
    {2, 6, "100      99      98      97      96      95      94      93      92     91"},
    {4, 7, "81      82      83      84      85      86      87      88      89     90"},
    {6, 7, "80      79      78      77      76      75      74      73      72     71"},
    {8, 7, "61      62      63      64      65      66      67      68      69     70"},
    {10, 7, "60      59      58      57      56      55      54      53      52     51"},
    {12, 7, "41      42      43      44      45      46      47      48      49     50"},
    {14, 7, "40      39      38      37      36      35      34      33      32     31"},
    {16, 7, "21      22      23      24      25      26      27      28      29     30"},
    {18, 7, "20      19      18      17      16      15      14      13      12     11"},
    {20, 7, " 1       2       3       4       5       6       7       8       9     10"},
}};

inline constexpr int gridAttribute = 2;
inline constexpr int chuteAttribute = 3;
inline constexpr int dieFrameAttribute = 1;

// Horizontal bars, two pixels high, from x 0 to 640 (the page ends at 639).
inline constexpr std::array<int, 11> HorizontalBarTops = {11, 40, 69, 98, 126, 154, 182, 210, 238, 266, 294};
inline constexpr int horizontalBarLeft = 0;
inline constexpr int horizontalBarRight = 640;

// Vertical bars, two pixels wide, from y 11 to 295; then the right edge.
inline constexpr std::array<int, 10> VerticalBarLefts = {0, 64, 128, 192, 256, 320, 384, 448, 512, 576};
inline constexpr int verticalBarTop = 11;
inline constexpr int verticalBarBottom = 295;
inline constexpr PixelBox RightEdgeBar = {{638, 11}, {639, 295}};

// The chutes, as filled boxes in drawing order; each chute is one box or a
// path of boxes from the cell of its top square to that of its bottom square.
inline constexpr std::array<PixelBox, 17> ChuteBoxes = {{
    {{323, 260}, {333, 272}},  // 16 to 6
    {{310, 252}, {333, 260}},
    {{580, 170}, {590, 245}},  // 49 to 11
    {{570, 180}, {590, 170}},
    {{387, 180}, {397, 230}},  // 47 to 26
    {{375, 223}, {387, 230}},
    {{315, 145}, {453, 153}},  // 56 to 53
    {{210, 117}, {40, 124}},   // 64 to 60
    {{40, 117}, {33, 130}},
    {{67, 113}, {74, 243}},   // 62 to 19
    {{451, 35}, {458, 75}},   // 93 to 73
    {{324, 35}, {331, 75}},   // 95 to 75
    {{131, 35}, {138, 75}},   // 98 to 78
    {{387, 65}, {394, 125}},  // 87 to 24
    {{387, 119}, {259, 125}},
    {{259, 125}, {266, 236}},
    {{259, 236}, {250, 230}},
}};

// A rung end point that moves with the rung number R: (x + xPerRung R,
// y + yPerRung R), worked out in single precision.
struct RungEnd {
  float x;
  float xPerRung;
  float y;
  float yPerRung;
};

struct Ladder {
  PixelBox rail1;
  PixelBox rail2;
  int rungCount;
  RungEnd rungFrom;
  RungEnd rungTo;
};

// The ladders in drawing order: rails, then rungs R = 1 .. rungCount.
// clang-format off
inline constexpr std::array<Ladder, 9> Ladders = {{
    {{{60, 280}, {180, 200}}, {{55, 270}, {175, 190}}, 9, {60, 12, 280, -8}, {55, 12, 270, -8}},        // 1 to 38
    {{{250, 280}, {395, 260}}, {{245, 270}, {390, 250}}, 6, {250, 20, 280, -3}, {245, 20, 270, -3}},    // 4 to 14
    {{{573, 280}, {593, 200}}, {{565, 270}, {585, 190}}, 5, {570, 4, 280, -15}, {565, 4, 270, -15}},    // 9 to 31
    {{{453, 218}, {250, 70}}, {{460, 210}, {255, 60}}, 20, {250, 10, 70, 7.3f}, {255, 10, 60, 7.3f}},   // 28 to 84
    {{{280, 190}, {240, 180}}, {{290, 185}, {250, 175}}, 3, {280, -10, 190, -2.5f}, {290, -10, 185, -2.5f}},  // 36 to 44
    {{{580, 130}, {440, 125}}, {{585, 125}, {445, 120}}, 9, {580, -14, 130, -0.5f}, {585, -14, 125, -0.5f}},  // 51 to 67
    {{{580, 75}, {580, 35}}, {{592, 75}, {592, 35}}, 3, {580, 0, 75, -10}, {592, 0, 75, -10}},          // 71 to 91
    {{{3, 75}, {3, 35}}, {{15, 75}, {15, 35}}, 3, {3, 0, 75, -10}, {15, 0, 75, -10}},                  // 80 to 100
    {{{62, 220}, {82, 180}}, {{50, 215}, {70, 175}}, 5, {60, 4, 220, -7}, {50, 4, 215, -7}},            // 21 to 42
}};
// clang-format on

// The frame of the die, four bars in drawing order; only their parts on the
// page (y up to 349) appear. The third is the bottom bar, which the die faces
// cover in part and redraw.
inline constexpr std::array<PixelBox, 4> DieFrameBars = {{
    {{100, 300}, {175, 305}},
    {{175, 300}, {180, 385}},
    {{175, 350}, {100, 345}},
    {{100, 380}, {105, 305}},
}};
inline constexpr const PixelBox& DieFrameBottomBar = DieFrameBars[2];

// The end points of rung R of a ladder, each coordinate computed in single
// precision and rounded to the nearest pixel, halves to the even one.
struct RungPoints {
  console::Point from;
  console::Point to;
};
RungPoints rungPoints(const Ladder& ladder, int rung);

// Draws the whole board in the order above, the tokens at the start area
// (entry 0 of the square table). The page is expected to be empty.
void drawBoard(console::Console& console, const TokenSprite& token1, const TokenSprite& token2);

}  // namespace board
