// SPDX-License-Identifier: MIT
// The title screen and the player-count prompt, once per run.
#include "board/big_text.h"
#include "board/title_screen.h"
#include "game/narration.h"
#include "game/pacing.h"
#include "game/steps.h"

namespace game {

Step titleScreen(Game& game) {
  console::Console& console = game.console;
  GameState& state = game.state;
  console.setColor(board::titleForeground, board::titleBackground);
  console.clearScreen();
  for (const board::TitleWord& word : board::titleWords) {
    board::drawBigText(console, word.text, word.row, word.column, word.attribute);
  }
  console.locate(board::creditRow, board::creditColumn);
  console.printText(board::creditLine);
  console.playMusic(board::backgroundMusic);
  narration::titleShown(game);

  // One pass per keyboard poll and tune-counter step. The count runs like a
  // pause's; the pass number bounds it too, so a limit beyond the reach of
  // the single-precision count still ends.
  const float limit = delayLimit(state.speed, divisor::titleWait);
  const std::uint64_t passes = delayPasses(state.speed, divisor::titleWait);
  float tuneCounter = board::passesPerTune;
  std::size_t tunesStarted = 0;
  std::uint64_t pass = 0;
  for (state.delayCount = 1; state.delayCount <= limit && pass < passes; state.delayCount += 1) {
    ++pass;
    state.lastKey = console.readKey();
    const bool keyRead = !state.lastKey.empty();
    if (keyRead) {
      state.delayCount = board::keyEndsWaitAt;
    } else if (tuneCounter == board::passesPerTune && tunesStarted < board::titleTunes.size()) {
      console.playMusic(console.nextDataItem());
      ++tunesStarted;
    }
    tuneCounter += 1;
    if (tuneCounter == board::passesPerTune + 1) tuneCounter = 1;
    console.passTime(passLength::titleWait);
    // A key ends the wait at the end of its pass, whatever the limit.
    if (keyRead) break;
  }
  return Step::askPlayerCount;
}

Step askPlayerCount(Game& game) {
  console::Console& console = game.console;
  console.clearScreen();
  console.locate(board::promptRow, board::promptColumn);
  console.printLine(board::playerCountPrompt);
  narration::playerCountAsked(game);
  do {
    game.state.playerMode = console.readKey();
  } while (game.state.playerMode != "1" && game.state.playerMode != "2");
  narration::playersChosen(game);
  return Step::setUpGraphics;
}

}  // namespace game
