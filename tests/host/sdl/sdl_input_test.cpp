// SPDX-License-Identifier: MIT
// The window host's input: SDL's mouse buttons as PC button bits, and the
// keyboard buffer and mouse between the event loop and the program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/sdl/input_state.h"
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

TEST(SdlInputState, KeyBufferHoldsFifteenKeysInOrder) {
  InputState input;
  for (std::uint8_t i = 0; i < 20; ++i) {
    EXPECT_EQ(input.pushKey(BiosKey{static_cast<std::uint8_t>('a' + i), 0}), i < 15) << int(i);
  }
  for (std::uint8_t i = 0; i < 15; ++i) {
    const auto taken = input.takeKey();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->key.charCode, 'a' + i);
  }
  EXPECT_FALSE(input.takeKey().has_value());
  EXPECT_TRUE(input.pushKey(BiosKey{'z', 0}));
}

TEST(SdlInputState, AWaitEndsAtItsDeadlineOrAtInputOrAClose) {
  using namespace std::chrono_literals;
  InputState input;
  // Without input the wait lasts until its deadline.
  auto start = InputState::Clock::now();
  input.waitUntil(start + 3ms, true);
  EXPECT_GE(InputState::Clock::now() - start, 3ms);

  // A key from another thread ends a long wait at once (the bound is loose:
  // a failure means the wait ran to its deadline).
  start = InputState::Clock::now();
  std::thread typist([&] {
    std::this_thread::sleep_for(5ms);
    input.pushKey(BiosKey{'k', 0x25});
  });
  input.waitUntil(start + 10s, true);
  typist.join();
  EXPECT_LT(InputState::Clock::now() - start, 5s);
  EXPECT_TRUE(input.takeKey().has_value());

  // A close ends any wait, also one that ignores input.
  start = InputState::Clock::now();
  std::thread closer([&] {
    std::this_thread::sleep_for(5ms);
    input.setMouse(MouseReading{1, 2, 1});
    input.requestClose();
  });
  input.waitUntil(start + 10s, false);
  closer.join();
  EXPECT_LT(InputState::Clock::now() - start, 5s);
  EXPECT_TRUE(input.closeRequested());
  EXPECT_EQ(input.mouse().buttons, 1);
  // Once closing, waits return at once.
  input.waitUntil(InputState::Clock::now() + 10s, false);
}

TEST(ButtonLatch, TheWindowsInputLatchesAClickBetweenTwoPolls) {
  InputState input;
  input.setMouse(MouseReading{5, 6, 1});
  input.setMouse(MouseReading{5, 6, 0});
  EXPECT_EQ(input.mouse().buttons, 1);
  EXPECT_EQ(input.mouse().buttons, 0);
}

// A program that only waits for input sleeps until input it has not seen:
// what came after its last look, a key or a change of the mouse, and nothing
// it has looked at already.
TEST(SdlInputState, InputIsUnseenFromItsArrivalToTheProgramsNextLook) {
  InputState input;
  EXPECT_FALSE(input.unseenInput());
  input.pushKey(BiosKey{'a', 0x1E});
  EXPECT_TRUE(input.unseenInput());
  // A look at the mouse sees the key's arrival too: the key waits in the
  // buffer for the next takeKey, which does not wait.
  input.mouse();
  EXPECT_FALSE(input.unseenInput());
  input.pushKey(BiosKey{'b', 0x30});
  ASSERT_TRUE(input.takeKey().has_value());
  EXPECT_FALSE(input.unseenInput()) << "the second key came before this look";
  input.setMouse(MouseReading{3, 4, 0});
  EXPECT_TRUE(input.unseenInput());
  input.setMouse(MouseReading{3, 4, 0});  // the same reading again is no news
  ASSERT_TRUE(input.takeKey().has_value());
  EXPECT_FALSE(input.unseenInput());
  input.setMouse(MouseReading{3, 4, 0});
  EXPECT_FALSE(input.unseenInput());
}

}  // namespace
}  // namespace host::sdl
