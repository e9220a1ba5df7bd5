// SPDX-License-Identifier: MIT
// The end of a game: the winner, the play-again question and the hand-off.
#include <string_view>

#include "game/messages.h"
#include "game/narration.h"
#include "game/steps.h"

namespace game {

Step announceWinner(Game& game) {
  console::Console& console = game.console;
  // Background music: the tune plays on while the players answer.
  console.playMusic(messages::winnerTune);
  console.locate(messages::promptRow, messages::promptColumn);
  console.printText(messages::promptBlank);
  console.locate(messages::winnerRow, messages::winnerColumn);
  std::string_view message = messages::computerWins;
  if (game.state.position1 == goalSquare) {
    message = messages::player1Wins;
  } else if (game.state.playerMode == "2") {
    message = messages::player2Wins;
  }
  console.printText(message);
  narration::winner(game);
  return Step::playAgainWait;
}

Step playAgainWait(Game& game) {
  GameState& state = game.state;
  for (;;) {
    state.lastKey = game.console.readKey();
    if (state.lastKey.empty()) continue;
    if (state.lastKey == "Y" || state.lastKey == "y") {
      game.console.clearScreen();
      return Step::newGame;
    }
    if (state.lastKey == "N" || state.lastKey == "n") return Step::handOff;
    // Any other keystroke is read and ignored.
  }
}

Step handOff(Game& game) {
  narration::leaving(game);
  game.console.runProgram(messages::companionProgram);
}

}  // namespace game
