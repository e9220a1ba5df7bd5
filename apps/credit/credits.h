// SPDX-License-Identifier: MIT
// The companion's one screen: the credits on the character screen, one key,
// then the end. Shared by CREDIT.EXE and the web page, which runs it in place
// of the hand-off.
#pragma once

#include "console/console.h"

namespace credit {

void showCredits(console::Console& console);

}  // namespace credit
