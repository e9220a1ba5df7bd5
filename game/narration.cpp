// SPDX-License-Identifier: MIT
#include "game/narration.h"

#include <cctype>
#include <string_view>

#include "game/messages.h"

namespace game::narration {

namespace {

using host::Prompt;
using host::Urgency;

std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string number(float value) { return std::to_string(static_cast<long>(value)); }

std::string squareName(float position) {
  return position == 0 ? std::string("the start area") : "square " + number(position);
}

bool twoPlayers(const GameState& state) { return state.playerMode == "2"; }

constexpr std::string_view dieKeys =
    "Any key or the left mouse button stops the die. Esc or the right mouse button gives up the game.";
constexpr std::string_view playAgainKeys = "Y plays another game, N leaves.";

void say(Game& game, std::string_view message, Urgency urgency = Urgency::event) {
  game.console.narrate(message, urgency);
}

void setStatus(Game& game, std::string where, std::string_view keys, Prompt prompt) {
  game.console.narrationStatus({std::move(where), std::string(keys), prompt});
}

std::string turnOf(const GameState& state, Token token) {
  return token == Token::first || twoPlayers(state) ? capitalised(playerOf(state, token)) + "'s turn."
                                                    : std::string("The computer's turn.");
}

// What keys do while a token walks: player 1's keys wait for player 2's die;
// every other walk ends by throwing waiting keys away.
std::string_view walkKeys(const GameState& state, Token token) {
  if (token == Token::first && twoPlayers(state)) {
    return "Nothing to answer while the token moves. A key pressed now stops player 2's die at once.";
  }
  return "Nothing to answer while the token moves. Keys pressed now are thrown away.";
}

}  // namespace

std::string playerOf(const GameState& state, Token token) {
  if (token == Token::first) return "player 1";
  return twoPlayers(state) ? "player 2" : "the computer";
}

std::string whereTokensAre(const GameState& state) {
  const std::string second = playerOf(state, Token::second);
  const auto at = [](float position) {
    return position == 0 ? std::string("is in the start area") : "is on square " + number(position);
  };
  return "Player 1 " + at(state.position1) + ", " + second + " " + at(state.position2) + ".";
}

void titleShown(Game& game) {
  say(game, "Off to Periwox's House.");
  say(game, "KoRu Software.");
  say(game, "The title song plays. Press any key to go on.", Urgency::hint);
  setStatus(game, "The title.", "Any key ends the title.", Prompt::anyKey);
}

void playerCountAsked(Game& game) {
  say(game, "1 or 2 players? Press 1 to play against the computer, 2 for two players.");
  setStatus(game, "The question of the number of players.", "1 plays against the computer, 2 is for two players.",
            Prompt::playerCount);
}

void playersChosen(Game& game) {
  say(game, twoPlayers(game.state) ? "2 players: player 1 and player 2 take turns."
                                   : "1 player: you are player 1, against the computer.");
  setStatus(game, "The board is drawn.", "Nothing to answer yet.", Prompt::wait);
}

void gameStarted(Game& game) {
  say(game, "A new game. Both tokens are in the start area. Player 1 starts.");
  setStatus(game, whereTokensAre(game.state), "Nothing to answer yet.", Prompt::wait);
}

void turnBegins(Game& game, Token token) {
  const GameState& state = game.state;
  const std::string turn = turnOf(state, token);
  say(game, turn);
  const std::string where = whereTokensAre(state) + " " + turn;
  if (token == Token::second && !twoPlayers(state)) {
    say(game, "The computer's die is rolling.", Urgency::hint);
    setStatus(game, where, "Nothing to answer while the computer rolls. Keys pressed now are thrown away.",
              Prompt::wait);
    return;
  }
  say(game, "The die is rolling. Press any key to stop it.", Urgency::hint);
  setStatus(game, where, dieKeys, Prompt::die);
}

void rolled(Game& game, Token token) {
  say(game, capitalised(playerOf(game.state, token)) + " rolled " + number(game.state.die) + ".");
}

void gaveUp(Game& game, Token token) { say(game, capitalised(playerOf(game.state, token)) + " gives up."); }

void walking(Game& game, Token token) {
  GameState& state = game.state;
  const float from = positionOf(state, token);
  say(game, capitalised(playerOf(state, token)) + " moves from " + squareName(from) + " to " +
                squareName(from + state.die) + ".");
  setStatus(game, whereTokensAre(state) + " " + capitalised(playerOf(state, token)) + " is moving.",
            walkKeys(state, token), Prompt::wait);
}

void jumped(Game& game, Token token, const LadderOrChute& jump) {
  const std::string who = playerOf(game.state, token);
  if (jump.kind == JumpKind::ladder) {
    say(game, "A ladder: " + who + " climbs from square " + number(jump.from) + " to square " + number(jump.to) + ".");
  } else {
    say(game,
        "A chute: " + who + " slides down from square " + number(jump.from) + " to square " + number(jump.to) + ".");
  }
}

void moveEnded(Game& game, Token token) {
  setStatus(game, whereTokensAre(game.state), walkKeys(game.state, token), Prompt::wait);
}

void refused(Game& game, Token token) {
  GameState& state = game.state;
  const std::string need = number(goalSquare - positionOf(state, token));
  const std::string who = capitalised(playerOf(state, token));
  say(game, (token == Token::first ? std::string("You need a ") : who + " needs a ") + need + " or less to proceed. " +
                who + " stays on " + squareName(positionOf(state, token)) + ".");
  setStatus(game, whereTokensAre(state), walkKeys(state, token), Prompt::wait);
}

void winner(Game& game) {
  const GameState& state = game.state;
  const std::string who =
      state.position1 == goalSquare ? std::string("Player 1") : capitalised(playerOf(state, Token::second));
  say(game, who + " is visiting Quilloby. Play again? Press Y or N.");
  setStatus(game, whereTokensAre(state) + " " + who + " has won.", playAgainKeys, Prompt::playAgain);
}

void gameOver(Game& game) {
  say(game, "Game over. Play again? Press Y or N.");
  setStatus(game, whereTokensAre(game.state) + " The game is over.", playAgainKeys, Prompt::playAgain);
}

void leaving(Game& game) {
  say(game, std::string("Goodbye. ") + std::string(messages::companionProgram) + " follows.");
  setStatus(game, "The game has ended.", "Nothing to answer.", Prompt::wait);
}

}  // namespace game::narration
