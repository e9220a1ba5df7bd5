// SPDX-License-Identifier: MIT
#include "host/sdl/input_state.h"

namespace host::sdl {

namespace {

// Far more than a person can type between two polls of the program: past
// it, the program's thread has stopped taking them.
constexpr std::size_t eventsKeptLimit = 4096;

}  // namespace

// The serial goes up only for a key that was accepted, so a dropped one neither wakes a waiter nor
// counts as unseen input.
bool InputState::pushKey(BiosKey key) {
  {
    std::lock_guard lock(mutex_);
    if (keepingEvents_) {
      if (events_.size() >= eventsKeptLimit) return false;
      events_.push_back(LiveEvent{LiveEvent::Kind::key, key, 0});
    } else if (!keys_.push(WaitingKey{key, Clock::now()})) {
      return false;
    }
    ++inputSerial_;
  }
  changed_.notify_all();
  return true;
}

void InputState::setMouse(MouseReading reading) {
  {
    std::lock_guard lock(mutex_);
    if (reading.x == mouse_.x && reading.y == mouse_.y && reading.buttons == mouse_.buttons) return;
    // Movement alone is not listed. With the list full, a button change is left out of it, but the
    // mouse state and the latch below still take it.
    if (keepingEvents_ && reading.buttons != mouse_.buttons && events_.size() < eventsKeptLimit) {
      events_.push_back(LiveEvent{LiveEvent::Kind::buttons, BiosKey{}, reading.buttons});
    }
    mouse_ = reading;
    buttons_.set(reading.buttons);
    ++inputSerial_;
  }
  changed_.notify_all();
}

void InputState::requestClose() {
  {
    std::lock_guard lock(mutex_);
    // Not held to the limit, so a full list cannot lose the close; testing the flag before setting
    // it lists the request once.
    if (keepingEvents_ && !closeRequested_) events_.push_back(LiveEvent{LiveEvent::Kind::close, BiosKey{}, 0});
    closeRequested_ = true;
  }
  changed_.notify_all();
}

std::optional<InputState::WaitingKey> InputState::takeKey() {
  std::lock_guard lock(mutex_);
  // Marks all input so far as seen, even keys that remain in the buffer after this one.
  serialSeen_ = inputSerial_;
  return keys_.take();
}

MouseReading InputState::mouse() {
  std::lock_guard lock(mutex_);
  serialSeen_ = inputSerial_;
  MouseReading reading = mouse_;
  // The latch replaces the current buttons, so a click pressed and released between two calls
  // still shows.
  reading.buttons = buttons_.poll();
  return reading;
}

void InputState::keepEvents() {
  std::lock_guard lock(mutex_);
  keepingEvents_ = true;
}

void InputState::takeEvents(std::vector<LiveEvent>& out) {
  std::lock_guard lock(mutex_);
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
}

bool InputState::closeRequested() const {
  std::lock_guard lock(mutex_);
  return closeRequested_;
}

void InputState::waitUntil(Clock::time_point deadline, bool wakeOnInput) {
  std::unique_lock lock(mutex_);
  // Read under the lock, so input from before the call does not end the wait, while any that
  // follows does, even if the notification came early or spuriously.
  const std::uint64_t serialAtStart = inputSerial_;
  changed_.wait_until(lock, deadline,
                      [&] { return closeRequested_ || (wakeOnInput && inputSerial_ != serialAtStart); });
}

bool InputState::unseenInput() const {
  std::lock_guard lock(mutex_);
  // Kept as events, input is unseen until it is taken as such.
  if (keepingEvents_) return !events_.empty();
  return inputSerial_ != serialSeen_;
}

}  // namespace host::sdl
