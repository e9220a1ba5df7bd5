// SPDX-License-Identifier: MIT
#include "apps/credit/credits.h"

#include <string_view>

namespace credit {
namespace {

void printCentred(console::Console& console, int row, std::string_view text) {
  // Columns are 1-based and an odd leftover space falls on the right: 21 characters on 80 columns
  // give 59 / 2 + 1 = 30.
  const int column = (console::Screen::textColumns - static_cast<int>(text.size())) / 2 + 1;
  console.locate(row, column);
  console.printText(text);
}

}  // namespace

void showCredits(console::Console& console) {
  console.setColor(11, 1);
  console.clearScreen();
  console.setColor(14, 1);
  printCentred(console, 5, "*** KoRu SOFTWARE ***");
  console.setColor(15, 1);
  printCentred(console, 8, "OFF TO PERIWOX's HOUSE");
  console.setColor(11, 1);
  printCentred(console, 11, "A race of ladders and chutes for one or two players.");
  printCentred(console, 13, "This program is a faithful re-creation of the DOS game,");
  printCentred(console, 14, "built anew from its written description alone:");
  printCentred(console, 15, "the same board, the same tunes, the same pace.");
  printCentred(console, 18, "Thank you for playing.");
  console.setColor(15, 1);
  printCentred(console, 22, "PRESS ANY KEY");
  // The screen in words, for a player who cannot see it.
  // What the player came for first; the rest of the screen after it, cut
  // short by the key that ends the credits.
  console.narrate("The credits of Off to Periwox's House, by KoRu Software. Thank you for playing. Press any key.");
  console.narrate(
      "A race of ladders and chutes for one or two players. This program is a faithful re-creation of the DOS game, "
      "built anew from its written description alone: the same board, the same tunes, the same pace.",
      host::Urgency::hint);
  console.narrationStatus({"The credits.", "Any key ends the program.", host::Prompt::anyKey});
  while (console.readKey().empty()) {
  }
  console.endProgram();
}

}  // namespace credit
