// SPDX-License-Identifier: MIT
// The square table: the start area, the serpentine rows and the lookup.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "board/square_coords.h"
#include "console/errors.h"
#include "support/service_error.h"

namespace board {
namespace {

// One row of the board: the y its ten squares share, and their numbers by column. Position n pairs
// with position n of columnX, so the order within a row carries the serpentine.
struct RowOfSquares {
  float y;
  std::array<int, 10> squaresLeftToRight;
};

// The board from its top row down.
const std::array<RowOfSquares, 10> boardRows = {{
    {17, {100, 99, 98, 97, 96, 95, 94, 93, 92, 91}},
    {46, {81, 82, 83, 84, 85, 86, 87, 88, 89, 90}},
    {75, {80, 79, 78, 77, 76, 75, 74, 73, 72, 71}},
    {103, {61, 62, 63, 64, 65, 66, 67, 68, 69, 70}},
    {131, {60, 59, 58, 57, 56, 55, 54, 53, 52, 51}},
    {159, {41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    {187, {40, 39, 38, 37, 36, 35, 34, 33, 32, 31}},
    {215, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    {243, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11}},
    {271, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
}};
const std::array<float, 10> columnX = {13, 76, 139, 202, 265, 328, 391, 454, 517, 580};

TEST(SquareCoords, HoldsTheStartAreaAndEverySquare) {
  const SquareCoords& coords = squareCoords;
  EXPECT_EQ(coords[0].x, 20);
  EXPECT_EQ(coords[0].y, 300);
  for (const RowOfSquares& row : boardRows) {
    for (int column = 0; column < 10; ++column) {
      // In the row at y 243, column 0 holds square 20, so 20 must have x 13. Square 21 has x 13
      // too, but y 215: the path turns upward at the row's end.
      const int square = row.squaresLeftToRight[column];
      EXPECT_EQ(coords[square].x, columnX[column]) << "square " << square;
      EXPECT_EQ(coords[square].y, row.y) << "square " << square;
    }
  }
}

TEST(SquareCoords, LooksUpTheNearestIndexAndRefusesOthers) {
  const SquareCoords& coords = squareCoords;
  // Halves go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
  const std::array<std::pair<float, int>, 6> lookups = {
      {{0, 0}, {100, 100}, {37, 37}, {36.6f, 37}, {2.5f, 2}, {3.5f, 4}}};
  for (const auto& [position, index] : lookups) {
    EXPECT_EQ(anchorOf(position).x, coords[index].x) << position;
    EXPECT_EQ(anchorOf(position).y, coords[index].y) << position;
  }
  // The table's indices run from 0 to 100, so -1 and 101 lie one step outside. NaN is false in
  // every ordered comparison, so checking only for below 0 or above 100 would let it through.
  for (const float position : {-1.0f, 101.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(testing_support::errorOf([&] { anchorOf(position); }), console::message::illegalFunctionCall) << position;
  }
}

}  // namespace
}  // namespace board
