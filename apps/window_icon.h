// SPDX-License-Identifier: MIT
// The window's icon, drawn from the game's own pictures: player 1's token
// on the board's blue, as the 4:3 monitor shows it. Both programs hand it to
// their host; it lives here, where the board's pictures and the host's
// icon meet, so that neither the game nor the board knows of icons.
#pragma once

#include "host/display.h"

namespace apps {

host::IconPicture windowIcon();

}  // namespace apps
