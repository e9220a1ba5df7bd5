// SPDX-License-Identifier: MIT
// Big block lettering on the character screen: every character of a text
// becomes 8 x 8 text cells taken from its 8 x 8 glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace board {

inline constexpr std::uint8_t fullBlockCode = 219;  // a set glyph pixel
inline constexpr std::uint8_t blankCellCode = 0;    // an unset one, shown blank

// Writes the cells of `text` directly, from (row, column), 1-based: character
// k covers rows row .. row + 7 and columns column + 8k .. column + 8k + 7.
// Only the low byte of `attribute` is used. The cursor, the text attribute
// and scrolling are untouched; cells that would lie off the 80 x 25 screen
// are left out.
void drawBigText(console::Console& console, std::string_view text, int row, int column, std::int16_t attribute);

}  // namespace board
