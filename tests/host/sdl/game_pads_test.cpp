// SPDX-License-Identifier: MIT
// Game controllers in the window host, played with SDL's virtual joystick:
// one plugged in is announced and answers the prompt of the moment; while
// nothing is asked its presses do nothing; a mouse button it holds is let go
// when its button comes up, when the prompt changes, and when it is
// unplugged while held.
#include "host/sdl/game_pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/virtual_pad.h"

namespace host::sdl {
namespace {

class GamePadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pads_.start(error)) << error;
  }
  void TearDown() override { pads_.stop(); }

  // Works the virtual controller and hands what SDL made of it to the pads.
  void pad(const std::string& line, Prompt prompt = Prompt::die) {
    ASSERT_EQ(virtual_.apply(line), "");
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) pads_.handle(event, prompt, true);
  }

  std::vector<BiosKey> keys_;
  std::vector<NarrationQuery> queries_;
  std::vector<std::string> connections_;
  GamePads pads_{GamePads::Effects{[this](BiosKey key) { keys_.push_back(key); },
                                   [this](NarrationQuery query) { queries_.push_back(query); },
                                   [this](std::string_view name, bool connected) {
                                     std::string told(connected ? "+" : "-");
                                     connections_.push_back(told.append(name));
                                   }}};
  VirtualPad virtual_;
};

TEST_F(GamePadsTest, APluggedInControllerAnswersThePromptOfTheMoment) {
  pad("attach");
  ASSERT_EQ(connections_, std::vector<std::string>{"+Virtual game controller"});
  EXPECT_TRUE(pads_.anyConnected());
  pad("press a", Prompt::playerCount);
  pad("press b", Prompt::playAgain);
  pad("press x", Prompt::die);
  ASSERT_EQ(keys_.size(), 2u);
  EXPECT_EQ(keys_[0].charCode, '1');
  EXPECT_EQ(keys_[1].charCode, 'n');
  EXPECT_EQ(queries_, std::vector<NarrationQuery>{NarrationQuery::repeat});
  EXPECT_EQ(pads_.mouseButtons(), 0);
}

TEST_F(GamePadsTest, AHeldMouseButtonIsLetGoOnReleaseAndOnUnplugging) {
  pad("attach");
  pad("down a", Prompt::die);
  EXPECT_EQ(pads_.mouseButtons(), 1);
  // The die stopped meanwhile; the release still lets the button go.
  pad("up a", Prompt::wait);
  EXPECT_EQ(pads_.mouseButtons(), 0);
  pad("down a", Prompt::die);
  EXPECT_EQ(pads_.mouseButtons(), 1);
  pad("detach");
  EXPECT_EQ(pads_.mouseButtons(), 0);
  EXPECT_FALSE(pads_.anyConnected());
  EXPECT_EQ(connections_.back(), "-Virtual game controller");
}

TEST_F(GamePadsTest, WhileNothingIsAskedNoPressIsKeptAndAHeldButtonGoesAtTheNextPrompt) {
  pad("attach");
  for (const char* button : {"a", "b", "start", "back"}) pad(std::string("press ") + button, Prompt::wait);
  EXPECT_TRUE(keys_.empty());
  EXPECT_EQ(pads_.mouseButtons(), 0);
  // B next to A never gives up; Back does.
  pad("press b", Prompt::die);
  EXPECT_EQ(pads_.mouseButtons(), 0);
  pad("press back", Prompt::die);
  ASSERT_EQ(keys_.size(), 1u);
  EXPECT_EQ(keys_[0].charCode, 27);
  // A held down through the walk: let go when the die stopped.
  pad("down a", Prompt::die);
  EXPECT_TRUE(pads_.letGo());
  EXPECT_EQ(pads_.mouseButtons(), 0);
  EXPECT_FALSE(pads_.letGo());
  // Swapped, B (on the right) stops the die.
  pads_.setFaceButtons(FaceButtons::swapped);
  pad("down b", Prompt::die);
  EXPECT_EQ(pads_.mouseButtons(), 1);
}

TEST_F(GamePadsTest, ALineThatSaysNothingKnownIsRefused) {
  EXPECT_NE(virtual_.apply("press a"), "");
  pad("attach");
  EXPECT_NE(virtual_.apply("press z"), "");
  EXPECT_NE(virtual_.apply("jump a"), "");
}

}  // namespace
}  // namespace host::sdl
