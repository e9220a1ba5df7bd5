// SPDX-License-Identifier: MIT
#include "board/big_text.h"

#include "console/font.h"

namespace board {

// Each glyph pixel becomes one written cell, so a nine-character word at column 5 fills columns 5
// to 76: its last glyph starts at 5 + 8 * 8 = 69.
void drawBigText(console::Console& console, std::string_view text, int row, int column, std::int16_t attribute) {
  const auto attributeByte = static_cast<std::uint8_t>(attribute & 0xFF);
  for (std::size_t k = 0; k < text.size(); ++k) {
    // The cast keeps codes above 127 from becoming negative where char is signed.
    const console::Glyph8x8& glyph = console::glyph8x8(static_cast<std::uint8_t>(text[k]));
    const int left = column + console::glyphWidth * static_cast<int>(k);
    for (int g = 0; g < console::smallGlyphHeight; ++g) {
      const int cellRow = row + g;
      if (cellRow < 1 || cellRow > console::Screen::textRows) continue;
      for (int b = 0; b < console::glyphWidth; ++b) {
        const int cellColumn = left + b;
        if (cellColumn < 1 || cellColumn > console::Screen::textColumns) continue;
        // Unset pixels are written too, so the lettering replaces whatever its cells held.
        const std::uint8_t code = console::glyphPixel(glyph[g], b) ? fullBlockCode : blankCellCode;
        console.writeCell(cellRow, cellColumn, code, attributeByte);
      }
    }
  }
}

}  // namespace board
