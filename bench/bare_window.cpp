// SPDX-License-Identifier: MIT
// The least a window showing the rolling die can cost: the yardstick the
// desktop measuring script sets the game beside. It opens a window of the
// game's default size, fills it once, then every 27 ms draws the die's block
// (the page's text rows 23 to 25, columns 16 to 20, scaled as the game
// scales it) with the next face and hands only that rectangle to the
// display through SDL's window surface. No renderer, no sound, no threads of
// its own; it sleeps in SDL's event wait between frames. With --still it
// draws nothing after the first fill: a window waiting for a key.
//   bench_bare_window [--still] [WIDTHxHEIGHT]   (default 1280x960); ends on close or SIGTERM.
#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int pageWidth = 640;
constexpr int pageHeight = 350;
constexpr Uint32 framePeriod_ms = 27;

volatile std::sig_atomic_t stopNow = 0;
void onSignal(int) { stopNow = 1; }

// The pips of faces 1 to 6 in the three-by-three grid, as bits 0..8.
constexpr std::uint16_t facePips[6] = {0x010, 0x044, 0x054, 0x145, 0x155, 0x16D};

void drawFace(SDL_Surface* surface, const SDL_Rect& block, int face) {
  SDL_FillRect(surface, &block, SDL_MapRGB(surface->format, 0, 0, 0));
  const Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
  const int cellWidth = block.w / 5;
  const int cellHeight = block.h / 3;
  for (int cell = 0; cell < 9; ++cell) {
    if ((facePips[face] & (1u << cell)) == 0) continue;
    const int column = (cell % 3) * 2;
    const int row = cell / 3;
    const SDL_Rect pip{block.x + column * cellWidth + cellWidth / 4, block.y + row * cellHeight + cellHeight / 4,
                       cellWidth / 2, cellHeight / 2};
    SDL_FillRect(surface, &pip, white);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280;
  int height = 960;
  bool still = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--still") == 0) {
      still = true;
    } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
      std::fprintf(stderr, "usage: %s [--still] [WIDTHxHEIGHT]\n", argv[0]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start video: %s\n", SDL_GetError());
    return 1;
  }
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow("bare die window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // The page's 4:3 picture fills the window; the die's block in it.
  const int left = 15 * 8;
  const int top = 22 * 14;
  const SDL_Rect block{left * surface->w / pageWidth, top * surface->h / pageHeight,
                       (20 * 8 - left) * surface->w / pageWidth + 1, (25 * 14 - top) * surface->h / pageHeight + 1};
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
  std::fprintf(stderr, "first frame shown\n");

  int face = 0;
  Uint32 nextFrame = SDL_GetTicks() + framePeriod_ms;
  while (stopNow == 0) {
    const Uint32 now = SDL_GetTicks();
    if (still || static_cast<Sint32>(nextFrame - now) > 0) {
      // Still: a wake now and then only to see the stop flag.
      const int wait_ms = still ? 1000 : static_cast<int>(nextFrame - now);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
        do {
          if (event.type == SDL_QUIT) stopNow = 1;
          if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
          }
        } while (SDL_PollEvent(&event) != 0);
      }
      continue;
    }
    nextFrame += framePeriod_ms;
    face = (face + 1) % 6;
    surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) break;
    drawFace(surface, block, face);
    SDL_UpdateWindowSurfaceRects(window, &block, 1);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
