// SPDX-License-Identifier: MIT
#include "board/square_coords.h"

#include "console/errors.h"
#include "console/rounding.h"

namespace board {

SquareAnchor anchorOf(float position) {
  // Nearest whole index, a half going to the even one; anything that does not
  // name an entry of the table is refused rather than read past its end.
  if (!(position >= -0.5f && position <= squareCount + 0.5f)) console::fail(console::message::illegalFunctionCall);
  return squareCoords[static_cast<std::size_t>(console::roundHalfEven(position))];
}

}  // namespace board
