// SPDX-License-Identifier: MIT
#include "host/sdl/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace host::sdl {

namespace {

// The file descriptor of the window system's connection, or -1.
int connectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display != nullptr) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

}  // namespace

EventWait::EventWait(SDL_Window* window, std::uint32_t wakeEvent) : wakeEvent_(wakeEvent) {
  connection_ = connectionOf(window);
  if (connection_ >= 0 && pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    pipe_[0] = pipe_[1] = -1;
    connection_ = -1;
  }
}

EventWait::~EventWait() {
  for (int& end : pipe_) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void EventWait::waitAndHandle(int timeout_ms, const std::function<void(const SDL_Event&)>& handle) {
  SDL_Event event;
  if (connection_ < 0) {
    if (SDL_WaitEventTimeout(&event, timeout_ms < 0 ? -1 : timeout_ms) == 0) return;
    handle(event);
    while (SDL_PollEvent(&event) != 0) handle(event);
    return;
  }
  // What the window system sent already (read while drawing, say) is in
  // SDL's and Xlib's queues, where poll(2) cannot see it: take it first.
  bool handled = false;
  while (SDL_PollEvent(&event) != 0) {
    handle(event);
    handled = true;
  }
  if (handled) return;
  sleep(timeout_ms);
  while (SDL_PollEvent(&event) != 0) handle(event);
}

void EventWait::sleep(int timeout_ms) {
  pollfd watched[2] = {{connection_, POLLIN, 0}, {pipe_[0], POLLIN, 0}};
  if (!wakePending_.load()) {
    // A signal ends it as well (EINTR); the loop looks at its flags then.
    ::poll(watched, 2, timeout_ms);
  }
  // Every wake so far is answered by this return: empty the pipe.
  wakePending_.store(false);
  char bytes[64];
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
}

void EventWait::wake() {
  if (connection_ < 0) {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
    return;
  }
  // One byte per wait is enough: later wakes before the loop wakes are one.
  if (wakePending_.exchange(true)) return;
  const char byte = 1;
  while (::write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace host::sdl
