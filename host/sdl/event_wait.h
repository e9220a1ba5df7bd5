// SPDX-License-Identifier: MIT
// How the window host sleeps: until the window system has something for
// it, a stop signal comes, or its timeout ends, to the microsecond.
//
// It sleeps in ppoll(2) on the window system's connection and on a pipe that
// the stop signals write into, so that a timeout is exact (SDL's own wait
// counts in whole milliseconds) and a signal ends the wait whichever thread
// it lands on. An event that another thread adds to SDL's queue writes into
// the pipe too. Where the window system has no connection to watch (or the
// pipe cannot be made) SDL's own wait is used, to the millisecond.
#pragma once

#include <functional>

union SDL_Event;
struct SDL_Window;

namespace host::sdl {

class EventWait {
 public:
  explicit EventWait(SDL_Window* window);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Hands every waiting event to `handle`. If none was waiting, sleeps up to
  // `timeout_us` (negative: no limit; 0: not at all) for one and hands over
  // what came; with `pumpAfter`, SDL's sources that no file descriptor
  // tells of (game controllers) are read after the sleep too.
  void waitAndHandle(long long timeout_us, const std::function<void(const SDL_Event&)>& handle, bool pumpAfter = false);
  // No more wakes from other threads' events; before SDL quits.
  void stop();

  // A drawing call may have read events off the connection: the next wait
  // takes them first.
  void noteDrawn();

  // The pipe's writing end, for a signal handler to write a byte into, or
  // -1 when SDL's wait is used.
  int signalWakeFd() const { return pipe_[1]; }

 private:
  // Sleeps in ppoll(2) on the connection and the pipe, then empties the
  // pipe. Whether the connection has something to read.
  bool sleep(long long timeout_us);
  // Reads the connection and hands every event over; whether there was one.
  bool takeEvents(const std::function<void(const SDL_Event&)>& handle);

  static int onEventAdded(void* self, SDL_Event* event);

  int connection_ = -1;
  unsigned long waitingThread_ = 0;  // SDL's id of the thread that waits
  bool watching_ = false;
  bool unread_ = true;  // the connection may hold events poll(2) cannot see
  int pipe_[2] = {-1, -1};
};

}  // namespace host::sdl
