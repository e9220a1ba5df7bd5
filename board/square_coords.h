// Where each square of the board lies on the page.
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

// Writes all 101 entries: the start area, then the squares in serpentine rows.
void fillSquareCoords(SquareCoords& coords);

// The anchor of a position held as a single, rounded to the nearest index
// (halves to the even one). A position outside 0 .. 100 fails with "Illegal
// function call".
SquareAnchor anchorOf(const SquareCoords& coords, float position);

}  // namespace board
