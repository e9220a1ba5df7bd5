// The board as the game brings it about: the graphics page in mode 9 with
// colour 15 and the start-up palette, the token images made, then for each
// game the square table filled and the board drawn.
#pragma once

#include "board/board_drawing.h"
#include "board/square_coords.h"
#include "board/token_sprites.h"
#include "console/screen.h"
#include "support/png_compare.h"

namespace board::fixture {

// Colour values shown for attributes 0..3 after start-up.
inline constexpr std::array<int, 4> startUpPalette = {1, 18, 11, 60};

struct BoardRun {
  console::Screen screen;
  TokenSprite token1{};
  TokenSprite token2{};
  SquareCoords coords{};

  BoardRun() {
    screen.setScreenMode(9);
    screen.setColor(15);
    for (int attribute = 0; attribute < 4; ++attribute) screen.setPalette(attribute, startUpPalette[attribute]);
    makeTokenSprites(screen, token1, token2);
  }

  void newGame() {
    fillSquareCoords(coords);
    drawBoard(screen, coords, token1, token2);
  }

  // A later game: the status lines leave colour 11 in force, the page is
  // cleared, and the board is drawn again.
  void laterGame() {
    screen.setColor(11);
    screen.clearScreen();
    newGame();
  }

  testing_support::IndexedPicture picture() {
    const host::Frame frame = screen.frame();
    testing_support::IndexedPicture result;
    result.width = host::Frame::width;
    result.height = host::Frame::height;
    result.indices.assign(frame.indices.begin(), frame.indices.end());
    for (const host::Rgb& c : frame.palette) result.palette.push_back({c.r, c.g, c.b});
    return result;
  }
};

}  // namespace board::fixture
