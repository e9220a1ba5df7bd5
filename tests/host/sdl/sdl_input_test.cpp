// SPDX-License-Identifier: MIT
// The window host's input: SDL's mouse buttons as PC button bits.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/sdl/sdl_key_press.h"

namespace host::sdl {
namespace {

TEST(SdlMouseButtons, EachWindowButtonIsItsPcButtonBit) {
  const struct {
    std::uint8_t sdlButton;
    std::uint16_t expected;
  } cases[] = {
      {SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4},
      {SDL_BUTTON_X1, 0},   {SDL_BUTTON_X2, 0},    {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pcButtonOf(c.sdlButton), c.expected) << int(c.sdlButton);
}

}  // namespace
}  // namespace host::sdl
