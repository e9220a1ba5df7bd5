// SPDX-License-Identifier: MIT
// Drawing costs of the display: a board's worth of primitives, single
// characters and lines, and the pictures handed to the host.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen.h"

namespace {

using console::Screen;

// Roughly the board: 100 filled squares, 60 ladder and chute lines with rungs,
// and 100 square numbers.
void drawBoardLikePicture(Screen& screen) {
  screen.clearScreen();
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      // Colours run 1 to 3 along the diagonals, so squares side by side or one above the other
      // differ.
      screen.fillBox({13 + 63 * column, 17 + 28 * row}, {73 + 63 * column, 43 + 28 * row}, 1 + (row + column) % 3);
    }
  }
  for (int i = 0; i < 60; ++i) screen.drawLine({20 + 10 * i, 30}, {600 - 9 * i, 300}, -1);
  for (int i = 0; i < 100; ++i) {
    // Number 1 goes to row 2, column 2, and number 100 to row 20, column 74.
    screen.locate(2 + (i / 10) * 2, 2 + (i % 10) * 8);
    screen.printText(std::to_string(i + 1));
  }
}

void BM_BoardLikePicture(benchmark::State& state) {
  Screen screen;
  screen.setScreenMode(9);
  for (auto _ : state) {
    drawBoardLikePicture(screen);
    benchmark::DoNotOptimize(screen.page().data());
  }
}
BENCHMARK(BM_BoardLikePicture)->Unit(benchmark::kMicrosecond);

void BM_PrintCharacterOnPage(benchmark::State& state) {
  Screen screen;
  screen.setScreenMode(9);
  for (auto _ : state) {
    // Placed again each time, so every iteration draws in the same cell.
    screen.locate(12, 40);
    screen.printText("*");
  }
}
BENCHMARK(BM_PrintCharacterOnPage);

void BM_ShortLine(benchmark::State& state) {
  Screen screen;
  screen.setScreenMode(9);
  for (auto _ : state) screen.drawLine({100, 100}, {130, 110}, 3);
}
BENCHMARK(BM_ShortLine);

void BM_TokenPut(benchmark::State& state) {
  Screen screen;
  screen.setScreenMode(9);
  std::vector<std::uint8_t> token(484);
  // Taken once outside the loop, so only the put is timed.
  screen.getSprite({100, 100}, {128, 128}, token);
  // Exclusive-or undoes itself: each second put restores the page.
  for (auto _ : state) screen.putSprite({300, 200}, token, console::PutAction::Xor);
}
BENCHMARK(BM_TokenPut);

// Nothing is drawn between frames, so this times frame() on an unchanged page.
void BM_GraphicsFrame(benchmark::State& state) {
  Screen screen;
  screen.setScreenMode(9);
  for (auto _ : state) benchmark::DoNotOptimize(screen.frame());
}
BENCHMARK(BM_GraphicsFrame);

void BM_CharacterFrameAfterOneCell(benchmark::State& state) {
  Screen screen;
  // The first frame is made before timing starts, so each timed one follows a single changed cell.
  screen.frame();
  int code = 0;
  for (auto _ : state) {
    // The code cycles through 0 to 255, so each write differs from the one before and the cell
    // really changes.
    screen.writeCell(10, 10, static_cast<std::uint8_t>(code++ & 0xFF), 0x1B);
    benchmark::DoNotOptimize(screen.frame());
  }
}
BENCHMARK(BM_CharacterFrameAfterOneCell);

void BM_CharacterFrameFull(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    // Clearing writes the whole screen before each frame, and its cost is part of the time, unlike
    // the one-cell case above.
    screen.clearScreen();
    benchmark::DoNotOptimize(screen.frame());
  }
}
BENCHMARK(BM_CharacterFrameFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
