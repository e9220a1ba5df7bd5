// SPDX-License-Identifier: MIT
// The question the window asks before the title when the last game was left
// unfinished, drawn as the game draws its own prompts: on the character
// screen, in the PC's letters.
#pragma once

#include "host/host.h"

namespace apps {

host::StartQuestion continueQuestion();

}  // namespace apps
