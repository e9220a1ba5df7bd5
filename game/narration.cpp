// SPDX-License-Identifier: MIT
#include "game/narration.h"

#include <cctype>
#include <string_view>

#include "game/messages.h"

namespace game::narration {

namespace {

using host::Prompt;
using host::Urgency;

// Puts what happens in the game into short sentences. Each event function builds its text from the
// game state; most speak it through say and then replace the console's status, which tells where
// the tokens stand, which keys act and what kind of answer is awaited. Instructions about keys go
// out with the urgency hint, things that happened with the default, event. The game state is only
// read here: where a later position has to be described, a copy is changed instead.
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Positions and rolls are floats holding whole numbers; the cast drops the fraction, so 37 is read
// as "37" and not as "37.000000".
std::string number(float value) { return std::to_string(static_cast<long>(value)); }

// "start" or the square's number, for the short move lines.
std::string shortSquareName(float position) { return position == 0 ? std::string("start") : number(position); }

// The mode is the key typed at the question, kept as text. Any value other than "2" counts as a
// game against the computer.
bool twoPlayers(const GameState& state) { return state.playerMode == "2"; }

constexpr std::string_view dieKeys =
    "Any key or the left mouse button stops the die. Esc or the right mouse button gives up the game.";
constexpr std::string_view playAgainKeys = "Y plays another game, N leaves.";

void say(Game& game, std::string_view message, Urgency urgency = Urgency::event) {
  game.console.narrate(message, urgency);
}

// The ladders and chutes a roll of the token can reach from where it stands.
std::string aheadOf(const GameState& state, Token token) {
  const float position = token == Token::first ? state.position1 : state.position2;
  std::string found;
  for (const LadderOrChute& jump : LaddersAndChutes) {
    // Keeps jumps that start one to six squares ahead: from square 10, those starting on 11 to 16.
    // A jump starting on the token's own square is left out.
    if (jump.from <= position || jump.from > position + 6) continue;
    if (!found.empty()) found += ", ";
    found += (jump.kind == JumpKind::ladder ? "a ladder at " : "a chute at ") + number(jump.from) +
             (jump.kind == JumpKind::ladder ? " up to " : " down to ") + number(jump.to);
  }
  const std::string who = capitalised(playerOf(state, token));
  const std::string from = position == 0 ? std::string("the start") : number(position);
  // For a token on 10 with nothing near, this reads "Player 1, on 10: no ladder or chute within
  // 6."
  return who + ", on " + from + ": " + (found.empty() ? std::string("no ladder or chute") : found) + " within 6.";
}

// The status, with the ladders and chutes ahead of the tokens as `state` has them.
void setStatusOf(Game& game, const GameState& state, std::string where, std::string_view keys, Prompt prompt) {
  // Built from the state passed in, not from game.state, so walking can describe the squares ahead
  // of where the token will land.
  std::string ahead = aheadOf(state, Token::first) + " " + aheadOf(state, Token::second);
  game.console.narrationStatus({std::move(where), std::string(keys), prompt, std::move(ahead)});
}

void setStatus(Game& game, std::string where, std::string_view keys, Prompt prompt) {
  setStatusOf(game, game.state, std::move(where), keys, prompt);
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

// Lower case, to fit inside a sentence; callers that open a sentence with it pass it through
// capitalised.
std::string playerOf(const GameState& state, Token token) {
  if (token == Token::first) return "player 1";
  return twoPlayers(state) ? "player 2" : "the computer";
}

std::string whereTokensAre(const GameState& state) {
  const std::string second = playerOf(state, Token::second);
  // Square 0 stands for the start area. With positions 0 and 14 against the computer the result is
  // "Player 1 is in the start area, the computer is on square 14."
  const auto at = [](float position) {
    return position == 0 ? std::string("is in the start area") : "is on square " + number(position);
  };
  return "Player 1 " + at(state.position1) + ", " + second + " " + at(state.position2) + ".";
}

void titleShown(Game& game) {
  say(game, "Off to Periwox's House, by KoRu Software.");
  say(game, "The title song plays. Press any key to go on.", Urgency::hint);
  setStatus(game, "The title.", "Any key ends the title.", Prompt::anyKey);
}

void playerCountAsked(Game& game) {
  // A question goes stale once answered: the answer cuts it short.
  say(game, "1 or 2 players? Press 1 to play against the computer, 2 for two players.", Urgency::hint);
  setStatus(game, "The question of the number of players.", "1 plays against the computer, 2 is for two players.",
            Prompt::playerCount);
}

void playersChosen(Game& game) {
  say(game, twoPlayers(game.state) ? "2 players." : "1 player: you are player 1.");
  setStatus(game, "The board is drawn.", "Nothing to answer yet.", Prompt::wait);
}

void gameStarted(Game& game) {
  say(game, "A new game, both tokens at the start.");
  setStatus(game, whereTokensAre(game.state), "Nothing to answer yet.", Prompt::wait);
}

void turnBegins(Game& game, Token token) {
  const GameState& state = game.state;
  const float position = positionOf(game.state, token);
  const std::string turn = turnOf(state, token);
  const std::string where = whereTokensAre(state) + " " + turn;
  // The computer's die takes no key, so this branch announces the turn without a square or a hint,
  // sets a waiting prompt and returns before the player's texts.
  if (token == Token::second && !twoPlayers(state)) {
    say(game, "The computer's turn.");
    setStatus(game, where, "Nothing to answer while the computer rolls. Keys pressed now are thrown away.",
              Prompt::wait);
    return;
  }
  // Cuts the full stop off the turn text so the square can follow: "Player 1's turn." becomes
  // "Player 1's turn, on 12."
  say(game, turn.substr(0, turn.size() - 1) + ", on " + shortSquareName(position) + ".");
  // How to stop the die is told at a player's first turn of a game; F1
  // tells it at any time.
  if (position == 0) say(game, "The die is rolling. Press any key to stop it.", Urgency::hint);
  setStatus(game, where, dieKeys, Prompt::die);
}

// Speaks only; the status stays as it was until another call, such as gameOver, replaces it.
void gaveUp(Game& game, Token token) { say(game, capitalised(playerOf(game.state, token)) + " gives up."); }

void walking(Game& game, Token token) {
  GameState& state = game.state;
  // Must run before the token's position is updated: the stored position is taken as the square
  // the move starts from, and the die must already hold the final roll.
  const float from = positionOf(state, token);
  const float to = from + state.die;
  const std::string who = capitalised(playerOf(state, token));
  // The whole move in one line, the ladder or chute at its end too.
  std::string line = who + " rolled " + number(state.die) + ": " + shortSquareName(from) + " to " + number(to);
  float end = to;
  for (const LadderOrChute& jump : LaddersAndChutes) {
    // Comparing floats exactly works because squares and rolls are small whole numbers. At most
    // one jump is followed: on 10 with a roll of 4, a ladder from 14 to 30 would give "10 to 14,
    // ladder up to 30".
    if (jump.from != to) continue;
    line += jump.kind == JumpKind::ladder ? ", ladder up to " : ", chute down to ";
    line += number(jump.to);
    end = jump.to;
    break;
  }
  say(game, line + ".");
  // The copy lets the status name the landing square at once, while game.state keeps the old
  // position for the code that walks the token.
  GameState after = state;
  positionOf(after, token) = end;
  setStatusOf(game, after, whereTokensAre(after) + " " + who + " is moving there.", walkKeys(state, token),
              Prompt::wait);
}

void moveEnded(Game& game, Token token) {
  // Changes the status without a message, since walking has already told the whole move.
  setStatus(game, whereTokensAre(game.state), walkKeys(game.state, token), Prompt::wait);
}

void refused(Game& game, Token token) {
  GameState& state = game.state;
  // The largest roll that still fits: on 97 with a goal of 100 it is 3, so a roll of 5 is reported
  // as needing "a 3 or less".
  const std::string need = number(goalSquare - positionOf(state, token));
  const std::string who = capitalised(playerOf(state, token));
  say(game, who + " rolled " + number(state.die) + " but needs a " + need + " or less to proceed, and stays on " +
                number(positionOf(state, token)) + ".");
  setStatus(game, whereTokensAre(state), walkKeys(state, token), Prompt::wait);
}

void winner(Game& game) {
  const GameState& state = game.state;
  // Tests only the first token and otherwise names the second, so call this only once one of them
  // stands on the goal square.
  const std::string who =
      state.position1 == goalSquare ? std::string("Player 1") : capitalised(playerOf(state, Token::second));
  say(game, who + " has won and is visiting Quilloby.");
  say(game, "Play again? Press Y or N.", Urgency::hint);
  setStatus(game, whereTokensAre(state) + " " + who + " has won.", playAgainKeys, Prompt::playAgain);
}

void gameOver(Game& game) {
  say(game, "Game over.");
  say(game, "Play again? Press Y or N.", Urgency::hint);
  setStatus(game, whereTokensAre(game.state) + " The game is over.", playAgainKeys, Prompt::playAgain);
}

void leaving(Game& game) {
  say(game, std::string("Goodbye. ") + std::string(messages::companionProgram) + " follows.");
  setStatus(game, "The game has ended.", "Nothing to answer.", Prompt::wait);
}

}  // namespace game::narration
