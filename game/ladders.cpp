// SPDX-License-Identifier: MIT
#include "game/ladders.h"

#include "game/pause.h"
#include "game/tokens.h"

namespace game {

namespace {
constexpr int lowToneHz = 600;
constexpr int highToneHz = 800;
constexpr float jumpToneTicks = 3;
}  // namespace

void ladderTone(Game& game) {
  pause(game, divisor::ladderOrChute);
  game.console.playTone(lowToneHz, jumpToneTicks);
  game.console.playTone(highToneHz, jumpToneTicks);
}

void chuteTone(Game& game) {
  pause(game, divisor::ladderOrChute);
  game.console.playTone(highToneHz, jumpToneTicks);
  game.console.playTone(lowToneHz, jumpToneTicks);
}

// Expects the position to be set to the square the walk ended on. It is held by reference, so the
// assignment below changes the game state itself.
void applyLadderOrChute(Game& game, Token token) {
  float& position = positionOf(game.state, token);
  for (const LadderOrChute& entry : LaddersAndChutes) {
    if (position != entry.from) continue;
    if (entry.kind == JumpKind::ladder) {
      ladderTone(game);
    } else {
      chuteTone(game);
    }
    // The first call takes the token off its old square and the second draws it on the new one, so
    // the position must change between them.
    putToken(game.console, game.state, token, position);
    position = entry.to;
    putToken(game.console, game.state, token, position);
    // One jump per move: the search stops at the first match.
    return;
  }
}

}  // namespace game
