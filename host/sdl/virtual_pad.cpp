// SPDX-License-Identifier: MIT
#include "host/sdl/virtual_pad.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "host/common/quoted.h"

namespace host::sdl {

namespace {

// A thread of its own polls a named pipe, cuts what arrives into lines and pushes each one as an
// SDL event whose data1 holds a heap string. The main thread gives those lines to apply, which
// turns them into calls on a single virtual joystick. The two sides share little: the pipe and
// event type are set before the thread starts, the joystick and its instance id are used outside
// it, and an atomic flag tells it to stop.
constexpr int pollWaitMs = 50;
constexpr std::size_t longestLine = 256;

int buttonNamed(const std::string& name) {
  if (name == "a") return SDL_CONTROLLER_BUTTON_A;
  if (name == "b") return SDL_CONTROLLER_BUTTON_B;
  if (name == "x") return SDL_CONTROLLER_BUTTON_X;
  if (name == "y") return SDL_CONTROLLER_BUTTON_Y;
  if (name == "back") return SDL_CONTROLLER_BUTTON_BACK;
  if (name == "start") return SDL_CONTROLLER_BUTTON_START;
  if (name == "leftshoulder") return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  return -1;
}

}  // namespace

bool VirtualPad::open(const std::string& pipePath, std::uint32_t eventType, std::string& error) {
  // Not blocking: the program starts before anyone writes.
  pipe_ = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (pipe_ < 0) {
    error = "PERIWOXS_VIRTUAL_PAD: " + printablePath(pipePath) + ": " + std::strerror(errno);
    return false;
  }
  eventType_ = eventType;
  // Started last, because readLines uses pipe_ and eventType_ without a lock.
  reader_ = std::thread([this] { readLines(); });
  return true;
}

VirtualPad::~VirtualPad() {
  stopping_.store(true);
  // The reader looks at the flag between waits of 50 ms, so this join is short. It must come
  // before the close, as the thread still polls and reads the descriptor until it ends.
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) ::close(pipe_);
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
}

void VirtualPad::readLines() {
  std::string pending;
  char buffer[256];
  while (!stopping_.load()) {
    pollfd watch{pipe_, POLLIN, 0};
    if (::poll(&watch, 1, pollWaitMs) <= 0) continue;
    const ssize_t got = ::read(pipe_, buffer, sizeof buffer);
    if (got < 0) {
      // Nothing to read just now, or a signal cut the call short: try again. Another error ends
      // the thread, and no further commands arrive.
      if (errno == EAGAIN || errno == EINTR) continue;
      return;
    }
    if (got == 0) {
      // The writer went away; wait for the next without spinning.
      SDL_Delay(pollWaitMs);
      continue;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    // A line longer than any command is no command: dropped, not kept growing.
    if (pending.size() > longestLine && pending.find('\n') == std::string::npos) pending.clear();
    // A read may bring several lines or part of one: "press a\ndow" pushes "press a" and leaves
    // "dow" in pending until the rest comes.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      SDL_Event event{};
      event.type = eventType_;
      event.user.data1 = new std::string(pending.substr(0, end));
      pending.erase(0, end + 1);
      // SDL returns 1 only when the event was queued; the string then belongs to whoever takes the
      // event. Filtered out (0) or failed (negative), it is freed here.
      if (SDL_PushEvent(&event) != 1) delete static_cast<std::string*>(event.user.data1);
    }
  }
}

std::string VirtualPad::apply(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  std::string name;
  words >> verb >> name;
  if (verb == "attach") {
    if (joystick_ != nullptr) return {};
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual game controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return std::string("virtual controller: ") + SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) return std::string("virtual controller: ") + SDL_GetError();
    instance_ = SDL_JoystickInstanceID(joystick_);
    return {};
  }
  if (verb == "detach") {
    if (joystick_ == nullptr) return {};
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      // The device index is a place in SDL's current list and shifts as controllers come and go,
      // so the one to detach is found by the instance id noted at attach.
      if (SDL_JoystickGetDeviceInstanceID(index) == instance_) SDL_JoystickDetachVirtual(index);
    }
    instance_ = -1;
    return {};
  }
  // Checked before the joystick, so a misspelt command is reported as such even when nothing is
  // attached.
  const int button = buttonNamed(name);
  if (button < 0 || (verb != "press" && verb != "down" && verb != "up")) {
    return "virtual controller: " + inQuotes(line) + " is not attach, detach, press, down or up BUTTON";
  }
  if (joystick_ == nullptr) return "virtual controller: " + inQuotes(line) + " before attach";
  // "down" only sets the button, "up" only clears it, and "press" does both with an update in
  // between.
  if (verb != "up") SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
  if (verb == "press") {
    // Seen held by one update of the joysticks before it is let go.
    SDL_JoystickUpdate();
  }
  if (verb != "down") SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
  return {};
}

}  // namespace host::sdl
