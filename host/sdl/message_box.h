// SPDX-License-Identifier: MIT
// A small message box for a problem that ends a window run, for a player who
// started the game from the desktop and never sees standard error.
#pragma once

#include <string_view>

namespace host::sdl {

// Shows `text` (one long line, wrapped here) in a message box titled `title`
// and waits until the player closes it, with Enter, Esc or a click on its
// button. Call from the main thread, after the run.
void showProblemBox(std::string_view title, std::string_view text);

}  // namespace host::sdl
