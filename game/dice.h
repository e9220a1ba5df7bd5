// SPDX-License-Identifier: MIT
// The die: faces drawn as asterisks in text rows 23 .. 25, columns 16 .. 20.
#pragma once

#include "console/console.h"

namespace game {

// The writes of one face, 1 .. 6. Faces 2 to 6 only change what differs from
// the face of the value before them; face 1 blanks every other pip.
void drawDieFace(console::Console& console, int face);

// Redraws the bottom bar of the die frame, which every print on row 25 of
// the die cells clears in part.
void repairDieFrame(console::Console& console);

// The second of the time of day, 0 .. 59, rounded by the hundredths.
float clockSeconds(console::Console& console);

}  // namespace game
