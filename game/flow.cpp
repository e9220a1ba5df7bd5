// SPDX-License-Identifier: MIT
// The chain of steps from start-up to the first turn, and the loop that runs
// every step.
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "board/square_coords.h"
#include "board/title_screen.h"
#include "game/graphics.h"
#include "game/messages.h"
#include "game/narration.h"
#include "game/steps.h"
#include "game/tokens.h"

namespace game {

namespace {

constexpr int graphicsForeground = 15;

// Writes the shortest text that reads back as the same value, so 38 comes out as "38" with no
// decimals. If the conversion failed, nothing would be added.
void appendNumber(std::string& out, float value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error == std::errc()) out.append(buffer.data(), end);
}

}  // namespace

// Indexes by the enumerator's value, so stepTable must list the steps in the order of Step;
// enterStep relies on the same order.
std::string_view stepName(Step step) { return stepTable[static_cast<std::size_t>(step)].name; }

std::optional<Step> stepNamed(std::string_view name) {
  for (const StepEntry& entry : stepTable) {
    if (entry.name == name) return entry.step;
  }
  return std::nullopt;
}

// Builds four fields parted by tabs: both positions, the die and the last key in hex. Squares 38
// and 0, a die of 6 and the key "Y" give 38, 0, 6 and 59. With no key the last field is empty, but
// its tab stays.
std::string traceDetail(const GameState& state) {
  std::string detail;
  appendNumber(detail, state.position1);
  detail += '\t';
  appendNumber(detail, state.position2);
  detail += '\t';
  appendNumber(detail, state.die);
  detail += '\t';
  for (const char c : state.lastKey) {
    // Room for two hex digits and the terminator. The cast through unsigned char below keeps a
    // byte from 128 up from being sign-extended into more digits.
    std::array<char, 3> hex{};
    std::snprintf(hex.data(), hex.size(), "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    detail += hex.data();
  }
  return detail;
}

Step enterStep(Game& game, Step step) {
  const StepEntry& entry = stepTable[static_cast<std::size_t>(step)];
  // The trace is taken before the step runs, so it shows the state as the previous step left it.
  game.console.enterStep(entry.name, traceDetail(game.state));
  return entry.run(game);
}

void play(console::Console& console, CompanionCheck checkCompanion) {
  Game game{console, GameState{}, std::move(checkCompanion)};
  // The chain has no last step: it ends only through an ending of the console.
  for (Step step = Step::startUp;;) step = enterStep(game, step);
}

host::Ending run(host::Host& host, CompanionCheck checkCompanion) {
  std::vector<console::Text> tunes(board::titleTunes.begin(), board::titleTunes.end());
  // The callback moves checkCompanion out of this function's parameter, so it is good for one call
  // only.
  return console::runProgram(host, std::move(tunes),
                             [&](console::Console& console) { play(console, std::move(checkCompanion)); });
}

Step startUp(Game& game) {
  console::Console& console = game.console;
  // The check is optional: an empty function skips it, and no value returned from it means no
  // problem.
  if (game.checkCompanion) {
    if (const std::optional<std::string> problem = game.checkCompanion()) {
      console.warn(*problem);
      console.endProgram();
    }
  }
  game.state.speed = console.readSpeedFile();
  return Step::titleScreen;
}

// A replay goes from playAgainWait straight to newGame, so the mode, the palette and the token
// images made here have to last for all later games.
Step setUpGraphics(Game& game) {
  console::Console& console = game.console;
  console.setScreenMode(graphicsMode);
  console.setColor(graphicsForeground);
  for (const PaletteEntry& entry : gamePalette) console.setPalette(entry.attribute, entry.colourValue);
  console.clearScreen();
  makeTokenImages(console, game.state);
  return Step::newGame;
}

Step newGame(Game& game) {
  GameState& state = game.state;
  drawBoard(game.console, state);
  // Zero makes player 1's first roll begin with face 1, since rollPlayer1Die increments before it
  // draws.
  state.die = 0;
  state.position1 = 0;
  state.position2 = 0;
  narration::gameStarted(game);
  return Step::player1Turn;
}

}  // namespace game
