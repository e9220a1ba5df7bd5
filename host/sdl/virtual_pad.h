// SPDX-License-Identifier: MIT
// A game controller made by SDL in the program itself (a virtual joystick)
// and worked by lines read from a named pipe, so that a test script can play
// the window with a controller where no real one is plugged in:
//
//   attach          plugs the controller in
//   detach          unplugs it
//   press BUTTON    presses and releases a button (a, b, x, y, back, start,
//                   leftshoulder)
//   down BUTTON, up BUTTON
//
// The window host makes one when PERIWOXS_VIRTUAL_PAD names the pipe.
//
// Threading: a thread of its own reads the pipe and hands each line to the
// main thread as an SDL event; `apply` runs there.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

struct _SDL_Joystick;

namespace host::sdl {

class VirtualPad {
 public:
  // Reads `pipePath` from now on; each line becomes an event of `eventType`
  // whose data1 is a heap std::string for `apply`. False (and `error`) when
  // the pipe cannot be opened.
  bool open(const std::string& pipePath, std::uint32_t eventType, std::string& error);
  ~VirtualPad();

  // Does what `line` says (main thread; the game controller support
  // started). Returns an error line, or empty.
  std::string apply(const std::string& line);

 private:
  void readLines();

  int pipe_ = -1;
  std::uint32_t eventType_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  _SDL_Joystick* joystick_ = nullptr;
  std::int32_t instance_ = -1;
};

}  // namespace host::sdl
