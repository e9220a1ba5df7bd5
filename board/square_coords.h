// SPDX-License-Identifier: MIT
// Where each square of the board lies on the page: one constant table.
#pragma once

#include <array>

namespace board {

// The pixel at which token 1's image block is put on a square (token 2 stands
// 20 pixels further right). Entry 0 is the start area beside the board.
struct SquareAnchor {
  float x = 0;
  float y = 0;
};

inline constexpr int squareCount = 100;
inline constexpr float token2Offset = 20;

using SquareCoords = std::array<SquareAnchor, squareCount + 1>;

namespace detail {
// The y of each row of squares, from the bottom row up.
inline constexpr std::array<float, 10> rowY = {271, 243, 215, 187, 159, 131, 103, 75, 46, 17};
inline constexpr float firstColumnX = 13;
inline constexpr float columnStep = 63;
inline constexpr SquareAnchor startArea = {20, 300};

// The start area, then the squares in serpentine rows: 1 .. 10 left to right
// along the bottom, 11 .. 20 right to left above them, and so on.
constexpr SquareCoords makeSquareCoords() {
  SquareCoords coords{};
  coords[0] = startArea;
  for (int square = 1; square <= squareCount; ++square) {
    const int row = (square - 1) / 10;  // 0 = bottom row
    const int k = (square - 1) % 10;
    const int column = (row % 2 == 0) ? k : 9 - k;
    coords[square] = {firstColumnX + columnStep * static_cast<float>(column), rowY[row]};
  }
  return coords;
}
}  // namespace detail

// The anchor of the start area (entry 0) and of every square 1 .. 100.
inline constexpr SquareCoords squareCoords = detail::makeSquareCoords();

// The anchor of a position held as a single, rounded to the nearest index
// (halves to the even one). A position outside 0 .. 100 fails with "Illegal
// function call".
SquareAnchor anchorOf(float position);

}  // namespace board
