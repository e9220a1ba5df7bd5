// SPDX-License-Identifier: MIT
// The graphics page the game plays on: its mode and its palette.
#pragma once

#include <array>

namespace game {

inline constexpr int graphicsMode = 9;

struct PaletteEntry {
  int attribute;
  int colourValue;
};
// Background blue, token 1 bright green, grid azure, token 2 and chutes light red.
inline constexpr std::array<PaletteEntry, 4> gamePalette = {{{0, 1}, {1, 18}, {2, 11}, {3, 60}}};

}  // namespace game
