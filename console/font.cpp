// SPDX-License-Identifier: MIT
#include "console/font.h"

namespace console {

// Codes past the table's end all get one static blank glyph.
const Glyph8x8& glyph8x8(std::uint8_t code) {
  static constexpr Glyph8x8 blank{};
  return code < glyphs8x8.size() ? glyphs8x8[code] : blank;
}

}  // namespace console
