// SPDX-License-Identifier: MIT
// The SDL2 window drawn by the CPU into its surface (on SDL's off-screen
// video driver): a picture shown by parts, where it changed, is the same
// picture as one drawn whole, also after the window's size changes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/sdl/window.h"

namespace host::sdl {
namespace {

constexpr std::size_t pageSize = static_cast<std::size_t>(Frame::width) * Frame::height;

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (int i = 0; i < 16; ++i) {
      palette_[static_cast<std::size_t>(i)] = Rgb{
          static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 13), static_cast<std::uint8_t>(i * 5)};
    }
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  std::unique_ptr<Window> openWindow() {
    auto window = std::make_unique<Window>();
    std::string error;
    EXPECT_TRUE(window->open(host::WindowPlace{}, error)) << error;
    EXPECT_TRUE(window->startDrawing(error)) << error;
    return window;
  }

  // What the window's surface holds, as 0xRRGGBB.
  static std::vector<std::uint32_t> shown(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::vector<std::uint32_t> pixels;
    if (surface == nullptr) return pixels;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row =
          static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      for (int x = 0; x < surface->w; ++x) {
        Uint32 value = 0;
        SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        pixels.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
      }
    }
    return pixels;
  }

  std::array<Rgb, 16> palette_{};
};

SDL_Window* lastWindow() {
  // The dummy driver numbers windows from 1; the newest has the highest id.
  SDL_Window* found = nullptr;
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) found = window;
  }
  return found;
}

TEST_F(SdlWindow, APictureShownByPartsIsThePictureDrawnWhole) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> page(pageSize);
  for (std::uint8_t& index : page) index = static_cast<std::uint8_t>(random() % 16);

  auto byParts = openWindow();
  SDL_Window* partsWindow = lastWindow();
  ASSERT_NE(partsWindow, nullptr);
  byParts->setPicture(page, palette_, PageRegion::wholePage());
  byParts->draw();

  // Die faces, a moving token and a line across the page, shown in turn.
  const PageRect changes[] = {{120, 308, 40, 42}, {400, 100, 24, 30}, {0, 200, 640, 1}, {639, 0, 1, 350}};
  for (int round = 0; round < 3; ++round) {
    for (const PageRect& change : changes) {
      for (int y = change.y; y < change.bottom(); ++y) {
        for (int x = change.x; x < change.right(); ++x) {
          page[static_cast<std::size_t>(y) * Frame::width + x] = static_cast<std::uint8_t>(random() % 16);
        }
      }
      PageRegion region;
      region.add(change);
      byParts->setPicture(page, palette_, region);
      byParts->draw();
    }
    if (round == 1) {
      // A new size: everything is drawn again, at the new size.
      SDL_SetWindowSize(partsWindow, 1000, 700);
    }
  }

  auto whole = openWindow();
  SDL_Window* wholeWindow = lastWindow();
  ASSERT_NE(wholeWindow, partsWindow);
  SDL_SetWindowSize(wholeWindow, 1000, 700);
  whole->setPicture(page, palette_, PageRegion::wholePage());
  whole->draw();

  const std::vector<std::uint32_t> parts = shown(partsWindow);
  const std::vector<std::uint32_t> all = shown(wholeWindow);
  ASSERT_EQ(parts.size(), 1000u * 700u);
  ASSERT_EQ(parts.size(), all.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) differing += parts[i] != all[i];
  EXPECT_EQ(differing, 0u);
  // The picture is there: bars black, the page's colours inside.
  EXPECT_EQ(all[0], 0u);
  EXPECT_NE(all[350 * 1000 + 500], 0u);
}

}  // namespace
}  // namespace host::sdl
