// SPDX-License-Identifier: MIT
// The two move steps and what they share.
#include "game/moves.h"

#include "game/ladders.h"
#include "game/messages.h"
#include "game/narration.h"
#include "game/pause.h"
#include "game/tokens.h"

namespace game {

namespace {

constexpr int warningPairs = 8;
constexpr int warningHighHz = 800;
constexpr int warningLowHz = 600;
constexpr float shortToneTicks = 1;
constexpr int token1StepHz = 1200;
constexpr int token2StepHz = 300;

// Strictly greater, so an exact finish is allowed: from 96 a 4 reaches 100, while a 5 is refused.
bool wouldPassGoal(float position, float die) { return position + die > goalSquare; }

// After token 1's move the turn goes to the second token's player.
Step handOver(const Game& game) { return game.state.playerMode == "2" ? Step::player2Turn : Step::computerTurn; }

}  // namespace

void refuseOvershoot(Game& game, Token token) {
  console::Console& console = game.console;
  for (int pair = 0; pair < warningPairs; ++pair) {
    console.playTone(warningHighHz, shortToneTicks);
    console.playTone(warningLowHz, shortToneTicks);
  }
  console.locate(messages::promptRow, messages::promptColumn);
  console.printText(messages::promptBlank);
  console.locate(messages::refusalRow, messages::refusalColumn);
  if (token == Token::first) {
    console.printText(messages::youNeed);
  } else {
    console.printText(game.state.playerMode == "2" ? messages::player2Name : messages::computerName);
    console.printText(messages::needs);
  }
  // The highest roll that would still be accepted, 4 for a token on 96.
  console.printNumber(goalSquare - positionOf(game.state, token));
  console.printLine(messages::orLess);
  narration::refused(game, token);
  pause(game, token == Token::first ? divisor::player1Refusal : divisor::player2Refusal);
  console.locate(messages::refusalRow, messages::refusalColumn);
  // The blanks match the message lengths: the fixed words take 32 cells for token 1 and 38 for
  // token 2, so 35 and 41 blanks leave three cells for the number.
  console.printLine(token == Token::first ? messages::refusalBlank1 : messages::refusalBlank2);
}

void walkToken(Game& game, Token token) {
  const float start = positionOf(game.state, token);
  // The last square stepped from, not the one arrived at: from 10 with a 3 the loop runs over 10,
  // 11 and 12, and its final draw is on 13.
  const float last = start + game.state.die - 1;  // computed once, before the first step
  const int toneHz = token == Token::first ? token1StepHz : token2StepHz;
  narration::walking(game, token);
  for (float square = start; square <= last; square += 1) {
    pause(game, divisor::walkStep);
    game.console.playTone(toneHz, shortToneTicks);
    putToken(game.console, game.state, token, square);
    putToken(game.console, game.state, token, square + 1);
  }
}

// Without this, a key pressed during token 2's move could still be waiting and stop player 1's
// next roll at once. It overwrites lastKey and uses the shared delayCount, which ends at 3501.
void drainKeyboard(Game& game) {
  GameState& state = game.state;
  for (state.delayCount = 1; state.delayCount <= drainReads; state.delayCount += 1) {
    state.lastKey = game.console.readKey();
  }
}

Step player1Move(Game& game) {
  GameState& state = game.state;
  // charCode fails on an empty text, so lastKey must hold a key here; rollPlayer1Die sets one on
  // each of its returns.
  if (console::charCode(state.lastKey) == console::pc::escChar) {
    narration::gaveUp(game, Token::first);
    return Step::gameOverPrompt;
  }
  if (wouldPassGoal(state.position1, state.die)) {
    refuseOvershoot(game, Token::first);
    return handOver(game);
  }
  walkToken(game, Token::first);
  // Set only after the walk, which starts from the old position, and before the ladder lookup,
  // which needs the new one.
  state.position1 = state.position1 + state.die;
  applyLadderOrChute(game, Token::first);
  narration::moveEnded(game, Token::first);
  pause(game, divisor::afterPlayer1Move);
  // Tested after the jump, so the ladder from 80 to 100 wins as well as a direct landing.
  if (state.position1 == goalSquare) return Step::announceWinner;
  return handOver(game);
}

Step player2Move(Game& game) {
  GameState& state = game.state;
  // No Esc test is needed before this, since rollPlayer2Die sends a player who gives up to
  // gameOverPrompt instead.
  if (wouldPassGoal(state.position2, state.die)) {
    refuseOvershoot(game, Token::second);
    return Step::player1Turn;
  }
  walkToken(game, Token::second);
  state.position2 = state.position2 + state.die;
  applyLadderOrChute(game, Token::second);
  narration::moveEnded(game, Token::second);
  drainKeyboard(game);
  return Step::player1Turn;
}

}  // namespace game
