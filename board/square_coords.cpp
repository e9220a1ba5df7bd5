#include "board/square_coords.h"

#include "console/errors.h"
#include "console/rounding.h"

namespace board {

namespace {
// The y of each row of squares, from the bottom row up.
constexpr std::array<float, 10> rowY = {271, 243, 215, 187, 159, 131, 103, 75, 46, 17};
constexpr float firstColumnX = 13;
constexpr float columnStep = 63;
constexpr SquareAnchor startArea = {20, 300};
}  // namespace

void fillSquareCoords(SquareCoords& coords) {
  coords[0] = startArea;
  for (int square = 1; square <= squareCount; ++square) {
    const int row = (square - 1) / 10;  // 0 = bottom row
    const int k = (square - 1) % 10;
    const int column = (row % 2 == 0) ? k : 9 - k;
    coords[square] = {firstColumnX + columnStep * static_cast<float>(column), rowY[row]};
  }
}

SquareAnchor anchorOf(const SquareCoords& coords, float position) {
  // Nearest whole index, a half going to the even one; anything that does not
  // name an entry of the table is refused rather than read past its end.
  if (!(position >= -0.5f && position <= squareCount + 0.5f)) console::fail(console::message::illegalFunctionCall);
  return coords[static_cast<std::size_t>(console::roundHalfEven(position))];
}

}  // namespace board
