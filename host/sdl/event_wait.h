// SPDX-License-Identifier: MIT
// How the event loop sleeps: until the window system has something for it,
// another thread wakes it, or its timeout ends.
//
// SDL's own wait wakes a sleeping loop from another thread by sending an
// event through the window system (on X11 a message to the server, which
// sends it back): a round trip through the X server for every picture the
// program hands over. Here the loop sleeps in poll(2) on the window
// system's connection and on a pipe of its own instead; a wake is one byte
// written into the pipe. Where the window system has no connection to watch
// (or the pipe cannot be made) SDL's own wait and wake are used.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

union SDL_Event;
struct SDL_Window;

namespace host::sdl {

class EventWait {
 public:
  // `wakeEvent`: the event SDL's own wake sends, where that is used.
  EventWait(SDL_Window* window, std::uint32_t wakeEvent);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Waits up to `timeout_ms` (negative: no limit) for an event or a wake,
  // then hands every waiting event to `handle`. Returns at once, without
  // sleeping, when events were already waiting. Main thread.
  void waitAndHandle(int timeout_ms, const std::function<void(const SDL_Event&)>& handle);

  // Ends the current or next wait. Any thread; async-signal-safe when the
  // pipe is in use (`signalWakeFd`).
  void wake();
  // The pipe's writing end (a signal handler may write a byte into it), or
  // -1 when SDL's wait is used.
  int signalWakeFd() const { return pipe_[1]; }

 private:
  // Sleeps in poll(2) on the connection and the pipe, then empties the pipe.
  void sleep(int timeout_ms);

  std::uint32_t wakeEvent_;
  int connection_ = -1;
  int pipe_[2] = {-1, -1};
  std::atomic<bool> wakePending_{false};
};

}  // namespace host::sdl
