// The chain of steps of the game. Each step does its work and returns the
// step that follows; `play` runs them one after another in a flat loop, so
// nothing nests however many games are played.
#pragma once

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

std::string_view stepName(Step step);

// What the steps work on: the console, the shared state, and the digest of
// the companion program that this build made (SHA-256, lower-case hex).
struct Game {
  console::Console& console;
  GameState state;
  std::string creditDigest;
};

// Runs the program from `startUp` until an ending of the console ends it.
void play(console::Console& console, std::string_view creditDigest);

// Traces the entry into `step` and runs it; returns the step that follows.
Step enterStep(Game& game, Step step);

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

}  // namespace game
