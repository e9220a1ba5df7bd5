// SPDX-License-Identifier: MIT
// The three rolling steps and the die faces.
#include "game/dice.h"

#include <array>
#include <span>
#include <string_view>

#include "board/board_drawing.h"
#include "console/number_reader.h"
#include "game/narration.h"
#include "game/pause.h"
#include "game/steps.h"

namespace game {

namespace {

struct PipWrite {
  int row;
  int column;
  std::string_view text;
};

// The last write spans columns 16 to 20 of row 24, so it sets the centre pip and also clears the
// two middle side pips that face 6 leaves.
constexpr PipWrite face1[] = {{23, 16, " "}, {25, 20, " "}, {23, 20, " "}, {25, 16, " "}, {24, 16, "  *  "}};
constexpr PipWrite face2[] = {{24, 18, " "}, {23, 16, "*"}, {25, 20, "*"}};
constexpr PipWrite face3[] = {{23, 16, " "}, {25, 20, " "}, {24, 18, "*"}, {23, 16, "*"}, {25, 20, "*"}};
constexpr PipWrite face4[] = {{24, 18, " "}, {23, 16, "*"}, {25, 20, "*"}, {23, 20, "*"}, {25, 16, "*"}};
constexpr PipWrite face5[] = {{24, 18, "*"}, {23, 16, "*"}, {25, 20, "*"}, {23, 20, "*"}, {25, 16, "*"}};
// Only face 1 clears the pips this last write puts at columns 16 and 20 of row 24, so face 6 must
// be followed by face 1 or itself.
constexpr PipWrite face6[] = {{24, 18, " "}, {23, 16, "*"}, {25, 20, "*"},
                              {23, 20, "*"}, {25, 16, "*"}, {24, 16, "*   *"}};

constexpr std::array<std::span<const PipWrite>, 6> faceWrites = {face1, face2, face3, face4, face5, face6};

constexpr int leftButton = console::pc::leftButton;
constexpr int rightButton = console::pc::rightButton;
constexpr int enterCode = console::pc::enterChar;
constexpr int escCode = console::pc::escChar;

// The computer's die rolls 1 without cycling from this start second on.
constexpr float lastCyclingSecond = 56;
constexpr float computerRollSeconds = 3;

void showFace(Game& game) {
  drawDieFace(game.console, static_cast<int>(game.state.die));
  repairDieFrame(game.console);
}

// The button mask of the mouse, stored in the game's mouse state.
int readButtons(Game& game) {
  game.state.mouse = game.console.mouseState();
  return game.state.mouse.buttons;
}

}  // namespace

void drawDieFace(console::Console& console, int face) {
  // Keeps face - 1 inside faceWrites; a die of 0, as a new game sets it, draws nothing.
  if (face < 1 || face > 6) return;
  for (const PipWrite& write : faceWrites[static_cast<std::size_t>(face - 1)]) {
    console.locate(write.row, write.column);
    console.printText(write.text);
  }
}

void repairDieFrame(console::Console& console) {
  const board::PixelBox& bar = board::DieFrameBottomBar;
  console.fillBox({bar.corner1.x, bar.corner1.y}, {bar.corner2.x, bar.corner2.y}, board::dieFrameAttribute);
}

float clockSeconds(console::Console& console) {
  return static_cast<float>(console::numericValue(console::rightText(console.timeOfDay(), 2)));
}

// Cycles the die until a key or button stops it. The die goes on from its last value, and after
// newGame the first increment makes it 1. A button press is turned into the matching key code,
// because player1Move learns only from lastKey whether the player gave up.
Step rollPlayer1Die(Game& game) {
  GameState& state = game.state;
  for (;;) {
    state.lastKey = game.console.readKey();
    if (!state.lastKey.empty()) return Step::player1Move;
    const int buttons = readButtons(game);
    // Compares the whole mask, so two buttons held together match neither test and the die keeps
    // rolling.
    if (buttons == leftButton) {
      state.lastKey = console::charText(enterCode);
      return Step::player1Move;
    }
    if (buttons == rightButton) {
      state.lastKey = console::charText(escCode);
      return Step::player1Move;
    }
    state.die += 1;
    pause(game, divisor::player1DieFace);
    // The die may stand at 7 during the pause, but it is wrapped before it is drawn or the
    // keyboard is read again.
    if (state.die == 7) state.die = 1;
    showFace(game);
  }
}

// Starts at 1 and draws before the first read, so the die is within 1 to 6 on every return and
// matches the face on the screen.
Step rollPlayer2Die(Game& game) {
  GameState& state = game.state;
  state.die = 1;
  for (;;) {
    showFace(game);
    state.lastKey = game.console.readKey();
    // Giving up is settled here, before the test for other keys, because player2Move does not look
    // at lastKey.
    if (state.lastKey == console::charText(escCode)) {
      narration::gaveUp(game, Token::second);
      return Step::gameOverPrompt;
    }
    if (!state.lastKey.empty()) return Step::player2Move;
    const int buttons = readButtons(game);
    if (buttons == leftButton) {
      state.lastKey = console::charText(enterCode);
      return Step::player2Move;
    }
    if (buttons == rightButton) {
      state.lastKey = console::charText(escCode);
      narration::gaveUp(game, Token::second);
      return Step::gameOverPrompt;
    }
    state.die += 1;
    pause(game, divisor::player2DieFace);
    if (state.die == 7) state.die = 1;
  }
}

Step rollComputerDie(Game& game) {
  GameState& state = game.state;
  state.die = 1;
  const float startSecond = clockSeconds(game.console);
  // The roll ends when the seconds reading equals start + 3. From 56 that is 59, the last second
  // of a minute; from 57 it would be 60, which the clock does not show.
  if (startSecond > lastCyclingSecond) {
    state.die = 1;
    showFace(game);
    return Step::player2Move;
  }
  for (;;) {
    showFace(game);
    // Tested right after drawing, so the face left on the screen is the one player2Move uses. A
    // start at second 10 stops the die when the clock reads 13.
    if (clockSeconds(game.console) == startSecond + computerRollSeconds) return Step::player2Move;
    pause(game, divisor::computerDieFace);
    state.die += 1;
    if (state.die == 7) state.die = 1;
  }
}

}  // namespace game
