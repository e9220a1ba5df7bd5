// SPDX-License-Identifier: MIT
// Who moves when: the turn steps, their status line and the game-over prompt.
#include <string_view>

#include "game/messages.h"
#include "game/narration.h"
#include "game/steps.h"

namespace game {

namespace {

void blankPromptRow(console::Console& console) {
  console.locate(messages::promptRow, messages::promptColumn);
  console.printText(messages::promptBlank);
}

// Row 25 from column 40: the lead in the colour in force, the turn text in
// the token's colour, the tail in 11, which stays in force.
void drawStatusLine(console::Console& console, std::string_view turnText, int turnColour) {
  console.locate(messages::statusRow, messages::statusColumn);
  console.printText(messages::statusLead);
  console.setColor(turnColour);
  console.printText(turnText);
  console.setColor(messages::statusColour);
  console.printText(messages::statusTail);
}

}  // namespace

Step player1Turn(Game& game) {
  console::Console& console = game.console;
  console.locate(messages::promptRow, messages::promptColumn);
  console.printText(messages::diePrompt);
  // A win of token 2 is only noticed here, after the prompt is printed.
  if (game.state.position1 == goalSquare || game.state.position2 == goalSquare) return Step::announceWinner;
  drawStatusLine(console, messages::player1Turn, messages::token1Colour);
  narration::turnBegins(game, Token::first);
  return Step::rollPlayer1Die;
}

Step player2Turn(Game& game) {
  drawStatusLine(game.console, messages::player2Turn, messages::token2Colour);
  narration::turnBegins(game, Token::second);
  return Step::rollPlayer2Die;
}

Step computerTurn(Game& game) {
  blankPromptRow(game.console);
  drawStatusLine(game.console, messages::computerTurn, messages::token2Colour);
  narration::turnBegins(game, Token::second);
  return Step::rollComputerDie;
}

Step gameOverPrompt(Game& game) {
  console::Console& console = game.console;
  blankPromptRow(console);
  console.locate(messages::statusRow, messages::statusColumn);
  console.printText(messages::gameOver);
  narration::gameOver(game);
  return Step::playAgainWait;
}

}  // namespace game
