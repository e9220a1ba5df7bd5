// SPDX-License-Identifier: MIT
// A game over the fake host for step tests: a clock that runs with the
// passes, a sound log, and helpers to read back text on the graphics page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/title_screen.h"
#include "console/console.h"
#include "game/pacing.h"
#include "game/steps.h"
#include "support/fake_host.h"

namespace game_test {

// The fake host whose time of day advances with the time let go by.
class ClockedHost : public testing_support::FakeHost {
 public:
  void letPass(std::chrono::microseconds duration) override {
    FakeHost::letPass(duration);
    sinceClockSet_ += duration;
    std::uint64_t hundredths = startHundredths() + static_cast<std::uint64_t>(sinceClockSet_.count()) / 10000;
    clockReading.hundredths = static_cast<int>(hundredths % 100);
    clockReading.seconds = static_cast<int>((hundredths / 100) % 60);
    clockReading.minutes = static_cast<int>((hundredths / 6000) % 60);
    clockReading.hours = static_cast<int>((hundredths / 360000) % 24);
    if (onPassTime) onPassTime();
  }
  // Called after every letPass: a test may look at the screen mid-pause.
  std::function<void()> onPassTime;
  // Sets the time of day and restarts the clock's count from it.
  void setClock(int hours, int minutes, int seconds, int hundredths) {
    start_ = {hours, minutes, seconds, hundredths};
    clockReading = start_;
    sinceClockSet_ = std::chrono::microseconds{0};
  }

 private:
  std::uint64_t startHundredths() const {
    return ((static_cast<std::uint64_t>(start_.hours) * 60 + start_.minutes) * 60 + start_.seconds) * 100 +
           start_.hundredths;
  }
  host::ClockReading start_{12, 0, 0, 0};
  std::chrono::microseconds sinceClockSet_{0};
};

struct Played {
  bool counted;
  std::uint16_t ticks;
  std::uint16_t divisor;
  friend bool operator==(const Played&, const Played&) = default;
};

class RecordingLog : public host::SoundLog {
 public:
  void played(std::uint64_t, bool counted, std::uint16_t ticks, std::uint16_t divisor) override {
    entries.push_back({counted, ticks, divisor});
  }
  void idled(std::uint64_t) override {}
  void stopped(std::uint64_t) override {}
  std::vector<Played> entries;
};

// A console and a game on it, set up on the graphics page as the game leaves
// it before the first turn (board drawn, colour in force 15).
struct Harness {
  explicit Harness(float speed = 0) {
    game.state.speed = speed;
    game.state.playerMode.assign(1, '1');
    console.playMusic("MB");  // as the title leaves it: music in the background
  }
  void toGraphicsPage() {
    game::setUpGraphics(game);
    game::newGame(game);
  }
  // Runs steps from `first` until `last` is about to be entered again;
  // returns the names of the steps run.
  std::vector<std::string> runUntil(game::Step first, game::Step last, int maxSteps = 1000) {
    std::vector<std::string> names;
    game::Step step = first;
    for (int i = 0; i < maxSteps && (i == 0 || step != last); ++i) {
      names.emplace_back(game::stepName(step));
      step = game::enterStep(game, step);
    }
    EXPECT_EQ(step, last) << "the chain did not reach " << game::stepName(last);
    return names;
  }
  // Plays all queued sound and returns the entries the player started.
  std::vector<Played> playedSound() {
    host.audio->setLog(&log);
    host.audio->advance(48000 * 60);
    return log.entries;
  }
  void typeKey(std::uint8_t code, std::uint8_t scan = 0) { host.keys.push_back({code, scan}); }
  // The passes let go by so far, counted in passes of a pause or of the title wait.
  std::uint64_t pausePasses() const { return static_cast<std::uint64_t>(host.elapsed / game::passLength::pause); }
  std::uint64_t titlePasses() const { return static_cast<std::uint64_t>(host.elapsed / game::passLength::titleWait); }
  void resetTime() { host.elapsed = std::chrono::microseconds{0}; }

  ClockedHost host;
  console::Console console{host, {board::titleTunes.begin(), board::titleTunes.end()}};
  game::Game game{console, game::GameState{}, {}};
  RecordingLog log;
};

// True when the text cells from (row, column) on the graphics page hold
// exactly `text` drawn in `colour`, as a fresh page shows it.
inline bool pageShowsText(const console::Screen& screen, int row, int column, const std::string& text, int colour) {
  console::Screen reference;
  reference.setScreenMode(9);
  reference.setColor(colour);
  reference.locate(row, column);
  reference.printText(text);
  const int top = (row - 1) * 14;
  const int left = (column - 1) * 8;
  for (int y = top; y < top + 14; ++y) {
    for (int x = left; x < left + 8 * static_cast<int>(text.size()); ++x) {
      if (screen.pixel(x, y) != reference.pixel(x, y)) return false;
    }
  }
  return true;
}

// True when the cell holds a pip: any pixel in the colour of the pips.
inline bool cellHasPip(const console::Screen& screen, int row, int column, int colour = 11) {
  const int top = (row - 1) * 14;
  const int left = (column - 1) * 8;
  for (int y = top; y < top + 9; ++y) {  // above the frame bar that row 25 shares
    for (int x = left; x < left + 8; ++x) {
      if (screen.pixel(x, y) == colour) return true;
    }
  }
  return false;
}

}  // namespace game_test
