// SPDX-License-Identifier: MIT
// The graphics macro language: a pen driven by a short command string.
//
// The pen starts at the display's currentPoint and moves in relative steps
// (U D L R E F G H, each with a count that defaults to 1) or to a point (M),
// drawing a line in drawColour for every move unless a B prefix says not to;
// an N prefix draws but leaves the pen where it was. C sets the colour, S the
// scale (steps times scale / 4). The pen state lives in DisplayState, so it
// carries over from one string to the next until the page is cleared.
//
// Every error (an unknown command, a missing or overlong number, a value out
// of range, the character screen being active) throws "Illegal function call";
// strokes drawn before the error stay on the page. The turn commands A and TA,
// the fill P and the substring X are not offered and fail the same way.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace console {

void drawMacro(Screen& screen, std::string_view commands);

}  // namespace console
