// SPDX-License-Identifier: MIT
#include "host/sdl/input_state.h"

namespace host::sdl {

bool InputState::pushKey(BiosKey key) {
  {
    std::lock_guard lock(mutex_);
    if (!keys_.push(WaitingKey{key, Clock::now()})) return false;
    ++inputSerial_;
  }
  changed_.notify_all();
  return true;
}

void InputState::setMouse(MouseReading reading) {
  {
    std::lock_guard lock(mutex_);
    if (reading.x == mouse_.x && reading.y == mouse_.y && reading.buttons == mouse_.buttons) return;
    mouse_ = reading;
    buttons_.set(reading.buttons);
    ++inputSerial_;
  }
  changed_.notify_all();
}

void InputState::requestClose() {
  {
    std::lock_guard lock(mutex_);
    closeRequested_ = true;
  }
  changed_.notify_all();
}

std::optional<InputState::WaitingKey> InputState::takeKey() {
  std::lock_guard lock(mutex_);
  serialSeen_ = inputSerial_;
  return keys_.take();
}

MouseReading InputState::mouse() {
  std::lock_guard lock(mutex_);
  serialSeen_ = inputSerial_;
  MouseReading reading = mouse_;
  reading.buttons = buttons_.poll();
  return reading;
}

bool InputState::closeRequested() const {
  std::lock_guard lock(mutex_);
  return closeRequested_;
}

void InputState::waitUntil(Clock::time_point deadline, bool wakeOnInput) {
  std::unique_lock lock(mutex_);
  const std::uint64_t serialAtStart = inputSerial_;
  changed_.wait_until(lock, deadline,
                      [&] { return closeRequested_ || (wakeOnInput && inputSerial_ != serialAtStart); });
}

bool InputState::unseenInput() const {
  std::lock_guard lock(mutex_);
  return inputSerial_ != serialSeen_;
}

}  // namespace host::sdl
