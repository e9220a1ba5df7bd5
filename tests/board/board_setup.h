// SPDX-License-Identifier: MIT
// The board as the game brings it about: the graphics page in mode 9 with
// colour 15 and the start-up palette, the token images made, then for each
// game the board drawn.
#pragma once

#include "board/board_drawing.h"
#include "board/square_coords.h"
#include "board/token_sprites.h"
#include "console/console.h"
#include "support/fake_host.h"
#include "support/png_compare.h"

namespace board::fixture {

// Colour values shown for attributes 0..3 after start-up.
inline constexpr std::array<int, 4> startUpPalette = {1, 18, 11, 60};

struct BoardRun {
  testing_support::FakeHost host;
  console::Console console{host, {}};
  TokenSprite token1{};
  TokenSprite token2{};

  BoardRun() {
    console.setScreenMode(9);
    console.setColor(15);
    for (int attribute = 0; attribute < 4; ++attribute) console.setPalette(attribute, startUpPalette[attribute]);
    makeTokenSprites(console, token1, token2);
  }

  const console::Screen& screen() const { return console.display(); }

  void newGame() { drawBoard(console, token1, token2); }

  // A later game: the status lines leave colour 11 in force, the page is
  // cleared, and the board is drawn again.
  void laterGame() {
    console.setColor(11);
    console.clearScreen();
    newGame();
  }

  // The picture the host is shown.
  testing_support::IndexedPicture picture() {
    console.present();
    testing_support::IndexedPicture result;
    result.width = host::Frame::width;
    result.height = host::Frame::height;
    result.indices = host.lastIndices;
    for (const host::Rgb& c : host.lastPalette) result.palette.push_back({c.r, c.g, c.b});
    return result;
  }
};

}  // namespace board::fixture
