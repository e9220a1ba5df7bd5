// SPDX-License-Identifier: MIT
// The two token images: small stick figures, drawn once per run with the
// graphics macro language, captured as pixel blocks and from then on only put
// onto the page by exclusive-or, so a second put at the same place erases.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "board/square_coords.h"
#include "console/console.h"

namespace board {

// One token's pixel block: 121 four-byte elements, room for the 29 x 29
// block (468 bytes) that is captured into it.
using TokenSprite = std::array<std::uint8_t, 484>;

enum class Token { first, second };

// The drawing texts of the two figures; they differ only in their colour.
inline constexpr std::string_view token1Drawing = "BM100,100C1S12BR2R2FL2NL2D2L3DUR6DUL3D2LDLDLBR6LULULU";
inline constexpr std::string_view token2Drawing = "BM100,100C3S12BR2R2FL2NL2D2L3DUR6DUL3D2LDLDLBR6LULULU";

// The rectangle captured from the page, corners included.
inline constexpr console::PixelPoint spriteCaptureFrom{100, 100};
inline constexpr console::PixelPoint spriteCaptureTo{128, 128};

// Draws each figure on the page, captures it and clears the page again. Run
// once per run on the graphics page with the palette already set; leaves
// the page cleared.
void makeTokenSprites(console::Console& console, TokenSprite& token1, TokenSprite& token2);

// Puts a token's block with its top-left corner at (x, y) by exclusive-or.
void putTokenAt(console::Console& console, const TokenSprite& sprite, float x, float y);

// Puts a token on the square (or the start area, 0) given by a position:
// token 1 at the square's anchor, token 2 20 pixels to its right.
void putTokenOnSquare(console::Console& console, Token token, const TokenSprite& sprite, float position);

}  // namespace board
