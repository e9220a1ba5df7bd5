// SPDX-License-Identifier: MIT
// The window host's timing lines for the measuring scripts: with
// PERIWOXS_SDL_TIMING=1 in the environment it prints, on standard error, the
// moments of start-up (each step against the wall clock, so a script can set
// it against the moment it launched the program), the first pictures, the
// first frame shown, each key's time from its arrival to the program taking
// it, and at the end what the sound's lead held off. Without it every call
// does nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>

#include "host/input.h"

namespace host::sdl {

class TimingLog {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether the environment asks for the timing lines.
  static bool wanted();
  // The wall clock now, in ns, for a step noted before it may be printed.
  static long long realtimeNow_ns();

  TimingLog(bool enabled, Clock::time_point started) : enabled_(enabled), started_(started) {}

  bool enabled() const { return enabled_; }

  // Any thread: one step of the start-up done (at `realtime_ns`, by default now).
  void startupStep(const char* step, long long realtime_ns = realtimeNow_ns()) const;
  // Any thread: `what` reached, in ms after the start ("window open", "drawing set up").
  void reached(const char* what) const;
  // Program thread: the program's first picture handed to the window.
  void firstPicture();
  // Program thread: a new picture handed to the window (the first few are
  // timed: enough for the title, never a stream of lines).
  void pictureMade();
  // Main thread: the program's first picture is on the screen.
  void firstFrameShown() const;
  // Program thread: a key arrived for the game, which takes the keys in
  // the order they came (the PC's 15 waiting at the most: one arriving to a
  // full buffer is dropped, and so is its arrival here).
  void keyArrived();
  // Program thread: the game took the oldest key waiting.
  void keyTaken(BiosKey key);
  // Main thread: what the sound's device met (AudioOutput::Figures).
  void sound(Clock::duration lead, Clock::duration leastInHand, std::uint64_t shortSamples,
             std::uint64_t droppedSamples, std::uint64_t buffers) const;

 private:
  double msSinceStart(Clock::time_point at) const;

  bool enabled_;
  Clock::time_point started_;
  // When the first picture came, for the first frame's delay (written by
  // the program thread, read by the main thread).
  std::atomic<Clock::rep> firstPictureAt_{0};
  int picturesTimed_ = 0;                      // program thread
  std::deque<Clock::time_point> keyArrivals_;  // program thread
};

}  // namespace host::sdl
