// SPDX-License-Identifier: MIT
// The one pause of the game: `speed` / divisor passes of the pacing loop,
// each as long as a pause's pass.
#pragma once

#include "game/pacing.h"
#include "game/steps.h"

namespace game {

inline void pause(Game& game, float divisorValue) {
  game.console.passTime(passesTime(delayPasses(game.state.speed, divisorValue), passLength::pause));
}

}  // namespace game
