// SPDX-License-Identifier: MIT
// The console: every service the game uses, over one host.
//
// Console holds the display, the sound, the keyboard and the tune list, and
// offers their operations under the names the game uses. It presents the
// screen to the host whenever time is about to pass (a pass, a poll, a wait
// for the sound), so the host always shows what has been drawn.
//
// The run: `runProgram(host, dataItems, body)` creates the console, calls
// `body`, and turns every way out of it into the host's Ending: endProgram,
// fatalError and runProgram (the hand-off) never return; a ServiceError thrown
// by any service ends the run through fatalError; host::CloseRequested ends it
// as endProgram does, also during the error report's key wait. A body that
// returns ends as endProgram. main hands it to the host:
//
//   return host.run([&] { return console::runProgram(host, items, body); });
//
// The endings unwind the body with an exception of the console's own, so
// the body must not swallow exceptions it does not know (no catch (...)).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/item_list.h"
#include "console/screen.h"
#include "console/sound/sound.h"
#include "console/text.h"
#include "host/host.h"
#include "host/pc_codes.h"

namespace console {

// The mouse as the host reads it: position in page pixels, and the buttons
// held as the bits of pc:: leftButton, rightButton, middleButton.
using MouseState = host::MouseReading;
// The PC's named key and button codes.
namespace pc = host::pc;

class Console {
 public:
  // `dataItems`: the program's fixed list of texts read by nextDataItem.
  Console(host::Host& host, std::vector<Text> dataItems);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // What the display holds, to look at (tests): every change goes through
  // the operations below.
  const Screen& display() const { return screen_; }

  // --- screen, colours and text output ---
  void setScreenMode(int mode) { screen_.setScreenMode(mode); }
  void setColor(std::optional<int> fg, std::optional<int> bg = std::nullopt) { screen_.setColor(fg, bg); }
  void setPalette(int attribute, std::int32_t colour) { screen_.setPalette(attribute, colour); }
  void clearScreen() { screen_.clearScreen(); }
  void locate(std::optional<int> row, std::optional<int> column) { screen_.locate(row, column); }
  void printText(std::string_view text) { screen_.printText(text); }
  void printLine(std::string_view text) { screen_.printLine(text); }
  void printNumber(float value) { screen_.printNumber(value); }
  // Writes one cell of the character screen directly (the big lettering):
  // the cursor, the colours and scrolling are untouched.
  void writeCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
    screen_.writeCell(row, column, code, attribute);
  }

  // --- lines, boxes and pixel blocks ---
  void drawLine(Point a, Point b, int colour = -1) { screen_.drawLine(a, b, colour); }
  void fillBox(Point a, Point b, int colour = -1) { screen_.fillBox(a, b, colour); }
  void getSprite(Point a, Point b, std::span<std::uint8_t> buffer) { screen_.getSprite(a, b, buffer); }
  void putSprite(Point at, std::span<const std::uint8_t> buffer, PutAction action) {
    screen_.putSprite(at, buffer, action);
  }
  void drawMacro(std::string_view commands);

  // --- music and tones ---
  void playMusic(std::string_view text) { sound_.playMusic(text); }
  void playTone(int frequency, float clockTicks) { sound_.playTone(frequency, clockTicks); }
  void stopSound() { sound_.stopSound(); }

  // --- keyboard, mouse, clock, files ---
  Text readKey();  // never waits
  MouseState mouseState();
  Text timeOfDay();
  float readSpeedFile();
  Text nextDataItem() { return items_.next(); }

  // Lets `duration` go by (the game's pacing: its passes times their length).
  void passTime(std::chrono::microseconds duration);

  // The program enters a step (see host::RunRecord::enterStep: a headless
  // script may key on it, so this is part of a replay's timing).
  void enterStep(std::string_view step, std::string_view detail) { host_.enterStep(step, detail); }
  // One line for the user on standard error.
  void warn(std::string_view line) { host_.warn(line); }

  // --- narration: the game told in words (host/narration.h) ---
  // Neither draws, sounds nor lets time pass, so the game's pictures, sound
  // and pace are the same whether anyone listens or not.
  void narrate(std::string_view message, host::Urgency urgency = host::Urgency::event) {
    host_.narrate(message, urgency);
  }
  void narrationStatus(const host::NarrationStatus& status) { host_.narrationStatus(status); }

  // --- endings: none of them returns ---
  [[noreturn]] void runProgram(std::string_view fileName);
  [[noreturn]] void endProgram();
  [[noreturn]] void fatalError(std::string_view message, std::uint16_t segment, std::uint16_t offset);
  [[noreturn]] void fatalError(std::string_view message, std::source_location where = std::source_location::current());

  // Shows what has been drawn, if anything changed. Called before time passes.
  void present();

 private:
  friend host::Ending runProgram(host::Host& host, std::vector<Text> dataItems,
                                 const std::function<void(Console&)>& body);
  // The work shared by every ending: the sound is cut off.
  host::Ending finishRun();
  // The error report, the wait for one key, then the end of the run.
  host::Ending reportError(std::string_view message, std::uint16_t segment, std::uint16_t offset);

  // One line for the user beside the faithful report: which file is missing
  // and in which folder it was looked for.
  void sayWhereFileWasMissing(std::string_view name, host::FileStatus status);

  host::Host& host_;
  Screen screen_;
  Sound sound_;
  ItemList items_;
};

// Runs `body` on a fresh console over `host` and returns how the run ended.
// Every ending passes through here, so the display is restored and the sound
// stopped on every path.
host::Ending runProgram(host::Host& host, std::vector<Text> dataItems, const std::function<void(Console&)>& body);

}  // namespace console
