// SPDX-License-Identifier: MIT
// The chain of steps of the game. Each step does its work and returns the
// step that follows; `play` runs them one after another in a flat loop, so
// nothing nests however many games are played.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/game_state.h"

namespace game {

enum class Step {
  startUp,
  titleScreen,
  askPlayerCount,
  setUpGraphics,
  newGame,
  player1Turn,
  rollPlayer1Die,
  player1Move,
  player2Turn,
  rollPlayer2Die,
  computerTurn,
  rollComputerDie,
  player2Move,
  gameOverPrompt,
  announceWinner,
  playAgainWait,
  handOff,
};

// The start-up check of the companion program, given by the app that runs
// the game: why the companion beside the game is not the right one, or
// nothing when it is (or when there is nothing to check).
using CompanionCheck = std::function<std::optional<std::string>()>;

// What the steps work on: the console, the shared state and the companion
// check (empty: no check).
struct Game {
  console::Console& console;
  GameState state;
  CompanionCheck checkCompanion;
};

// Runs the program from `startUp` until an ending of the console ends it.
void play(console::Console& console, CompanionCheck checkCompanion);

// The whole run over `host`: a console with the program's list of texts (the
// title tunes), the game on it, and the run's Ending. main hands it to the
// host's run.
host::Ending run(host::Host& host, CompanionCheck checkCompanion);

// Traces the entry into `step` and runs it; returns the step that follows.
Step enterStep(Game& game, Step step);

// The name of a step as the trace writes it and a script's `@step+N` names
// it: a public contract, so a step keeps its name.
std::string_view stepName(Step step);
// The step of that name, or nothing.
std::optional<Step> stepNamed(std::string_view name);

// The trace detail of a step: position1, position2, die and lastKey as hex
// bytes, tab-separated.
std::string traceDetail(const GameState& state);

// --- the steps ---
Step startUp(Game& game);
Step titleScreen(Game& game);
Step askPlayerCount(Game& game);
Step setUpGraphics(Game& game);
Step newGame(Game& game);
Step player1Turn(Game& game);
Step rollPlayer1Die(Game& game);
Step player1Move(Game& game);
Step player2Turn(Game& game);
Step rollPlayer2Die(Game& game);
Step computerTurn(Game& game);
Step rollComputerDie(Game& game);
Step player2Move(Game& game);
Step gameOverPrompt(Game& game);
Step announceWinner(Game& game);
Step playAgainWait(Game& game);
Step handOff(Game& game);

// One row of the step table: the step, its name and what runs it.
struct StepEntry {
  Step step;
  std::string_view name;
  Step (*run)(Game&);
};

// Every step, in the order of the enum: the one place that ties a step to its
// name and its function.
inline constexpr auto stepTable = std::to_array<StepEntry>({
    {Step::startUp, "startUp", startUp},
    {Step::titleScreen, "titleScreen", titleScreen},
    {Step::askPlayerCount, "askPlayerCount", askPlayerCount},
    {Step::setUpGraphics, "setUpGraphics", setUpGraphics},
    {Step::newGame, "newGame", newGame},
    {Step::player1Turn, "player1Turn", player1Turn},
    {Step::rollPlayer1Die, "rollPlayer1Die", rollPlayer1Die},
    {Step::player1Move, "player1Move", player1Move},
    {Step::player2Turn, "player2Turn", player2Turn},
    {Step::rollPlayer2Die, "rollPlayer2Die", rollPlayer2Die},
    {Step::computerTurn, "computerTurn", computerTurn},
    {Step::rollComputerDie, "rollComputerDie", rollComputerDie},
    {Step::player2Move, "player2Move", player2Move},
    {Step::gameOverPrompt, "gameOverPrompt", gameOverPrompt},
    {Step::announceWinner, "announceWinner", announceWinner},
    {Step::playAgainWait, "playAgainWait", playAgainWait},
    {Step::handOff, "handOff", handOff},
});

// The table is indexed by the step: each row stands at its enum value, and
// the last step closes the enum.
constexpr bool stepTableInEnumOrder() {
  for (std::size_t i = 0; i < stepTable.size(); ++i) {
    if (static_cast<std::size_t>(stepTable[i].step) != i) return false;
  }
  return stepTable.back().step == Step::handOff;
}
static_assert(stepTableInEnumOrder(), "stepTable must list every step once, in the order of the enum");

}  // namespace game
