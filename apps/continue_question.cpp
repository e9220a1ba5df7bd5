// SPDX-License-Identifier: MIT
#include "apps/continue_question.h"

#include <string_view>

#include "console/screen.h"

namespace apps {
namespace {

// Half the length is taken from 40: the 33-character question gives 40 - 16, column 24. Text of up
// to 79 characters keeps the column at 1 or more.
void centred(console::Screen& screen, int row, std::string_view text) {
  screen.locate(row, static_cast<int>(40 - text.size() / 2));
  screen.printText(text);
}

}  // namespace

// Draws on a screen of its own, so asking leaves no mark on the game's.
host::StartQuestion continueQuestion() {
  console::Screen screen;
  screen.clearScreen();
  screen.setColor(15);
  centred(screen, 11, "Continue the game you left? (Y/N)");
  screen.setColor(7);
  centred(screen, 14, "Y: on from where it stopped.   N: a new game (the old one is set aside).");
  const host::Frame frame = screen.frame();
  host::StartQuestion question;
  // Copied out, since the screen drawn on ends with this function.
  question.indices.assign(frame.indices.begin(), frame.indices.end());
  question.palette = frame.palette;
  question.spoken =
      "Continue the game you left? Press Y to go on from where it stopped, N to start a new game; the old one is set "
      "aside.";
  return question;
}

}  // namespace apps
