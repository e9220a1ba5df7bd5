// The one pause of the game: `speed` / divisor passes of the pacing loop.
#pragma once

#include "game/pacing.h"
#include "game/steps.h"

namespace game {

inline void pause(Game& game, float divisorValue) {
  game.console.passTime(delayPasses(game.state.speed, divisorValue));
}

}  // namespace game
