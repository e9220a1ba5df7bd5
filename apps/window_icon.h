// SPDX-License-Identifier: MIT
// The window's icon, drawn from the game's own pictures: player 1's token
// on the board's blue, as the 4:3 monitor shows it.
#pragma once

#include "host/display.h"

namespace game {

host::IconPicture windowIcon();

}  // namespace game
