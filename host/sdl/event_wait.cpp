// SPDX-License-Identifier: MIT
#include "host/sdl/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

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

EventWait::EventWait(SDL_Window* window) {
  connection_ = connectionOf(window);
  if (connection_ >= 0 && pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    pipe_[0] = pipe_[1] = -1;
    connection_ = -1;
  }
  if (connection_ >= 0) {
    waitingThread_ = SDL_ThreadID();
    SDL_AddEventWatch(&EventWait::onEventAdded, this);
    watching_ = true;
  }
}

void EventWait::stop() {
  if (!watching_) return;
  SDL_DelEventWatch(&EventWait::onEventAdded, this);
  watching_ = false;
}

// Called by SDL on the thread that adds the event: one of another thread's
// must end the wait (the waiting thread finds its own when it reads them).
int EventWait::onEventAdded(void* self, SDL_Event*) {
  auto* wait = static_cast<EventWait*>(self);
  if (SDL_ThreadID() != wait->waitingThread_) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wait->pipe_[1], &byte, 1);
    errno = savedErrno;
  }
  return 0;
}

EventWait::~EventWait() {
  stop();
  for (int& end : pipe_) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void EventWait::waitAndHandle(long long timeout_us, const std::function<void(const SDL_Event&)>& handle,
                              bool pumpAfter) {
  SDL_Event event;
  if (connection_ < 0) {
    bool handled = false;
    while (SDL_PollEvent(&event) != 0) {
      handle(event);
      handled = true;
    }
    if (handled || timeout_us == 0) return;
    const long long timeout_ms = timeout_us < 0 ? -1 : std::min<long long>((timeout_us + 999) / 1000, INT_MAX);
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_ms)) == 0) return;
    handle(event);
    while (SDL_PollEvent(&event) != 0) handle(event);
    return;
  }
  // Events read off the connection by a drawing call wait in Xlib's queue,
  // where poll(2) cannot see them, and SDL's own may hold some: take them
  // first. Otherwise the connection is only read when poll says it has
  // something, so an idle or timed wait costs one system call.
  if ((unread_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) && takeEvents(handle)) return;
  if (timeout_us == 0) return;
  // (A wake from the pipe may mean an event in SDL's queue.)
  if (sleep(timeout_us) || pumpAfter || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) takeEvents(handle);
}

void EventWait::noteDrawn() { unread_ = true; }

bool EventWait::takeEvents(const std::function<void(const SDL_Event&)>& handle) {
  unread_ = false;
  SDL_PumpEvents();
  SDL_Event event;
  bool handled = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(event);
    handled = true;
  }
  // Handling may have asked the window system something, reading more.
  unread_ = handled;
  return handled;
}

bool EventWait::sleep(long long timeout_us) {
  pollfd watched[2] = {{connection_, POLLIN, 0}, {pipe_[0], POLLIN, 0}};
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(timeout_us / 1'000'000);
  timeout.tv_nsec = static_cast<long>(timeout_us % 1'000'000 * 1000);
  // A signal ends it as well (EINTR, or its byte in the pipe); the caller
  // looks at its flags then.
  if (::ppoll(watched, 2, timeout_us < 0 ? nullptr : &timeout, nullptr) <= 0) return false;
  if ((watched[1].revents & POLLIN) != 0) {
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
  }
  return watched[0].revents != 0;
}

}  // namespace host::sdl
