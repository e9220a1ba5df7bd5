// SPDX-License-Identifier: MIT
// The game told in words: one short message for each thing a player who can
// see the screen and hear the speaker learns, said where the game does it,
// and where the game stands (both squares, whose turn, what a key does).
//
// Only words: nothing here draws, sounds, reads a key or lets time pass, so
// the game's pictures, sound and pace are the same whether anyone listens.
#pragma once

#include <string>

#include "game/ladders.h"
#include "game/steps.h"

namespace game::narration {

// Who moves the token, as a sentence names it: "player 1", "player 2" or
// "the computer" (the second token's player depends on the number of players).
std::string playerOf(const GameState& state, Token token);

// Where both tokens stand, as the status says it.
std::string whereTokensAre(const GameState& state);

// The title's words, its credit line, and that a key ends it.
void titleShown(Game& game);
// The question of the number of players, and the answer given.
void playerCountAsked(Game& game);
void playersChosen(Game& game);

// A game begins with both tokens in the start area.
void gameStarted(Game& game);
// The token's turn begins and its die rolls: a player's (a key stops it) or
// the computer's.
void turnBegins(Game& game, Token token);
void gaveUp(Game& game, Token token);
// The die stopped and the token is about to walk the die's squares from its
// square: the whole move in one line, with the ladder or chute at its end.
void walking(Game& game, Token token);
// The token's move is over: where both stand now.
void moveEnded(Game& game, Token token);
// The die stopped on a roll that would pass 100: the token stays.
void refused(Game& game, Token token);

// The winner and the question of another game; the question after giving up.
void winner(Game& game);
void gameOver(Game& game);
// The players leave: the companion program follows.
void leaving(Game& game);

}  // namespace game::narration
