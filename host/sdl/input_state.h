// SPDX-License-Identifier: MIT
// What the window's events hand to the program: the keyboard buffer, the
// mouse, and the user's request to end the run. The event handling writes,
// the program's calls read; both may run on different threads (it is
// locked), and a reader that has nothing to do can wait briefly for the
// next input.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "host/common/button_latch.h"
#include "host/common/key_buffer.h"
#include "host/host.h"
#include "host/virtual_time/game_time_run.h"

namespace host::sdl {

class InputState {
 public:
  using Clock = std::chrono::steady_clock;

  // --- event loop side ---
  // False when the keyboard buffer was full and the key was dropped.
  bool pushKey(BiosKey key);
  void setMouse(MouseReading reading);
  void requestClose();
  // From now on every key, change of the buttons and close request goes,
  // in order, to a list the program's thread takes (a run on the game's own
  // time), instead of the keyboard buffer.
  void keepEvents();

  // --- program side ---
  struct WaitingKey {
    BiosKey key;
    Clock::time_point arrival;  // when the key went into the buffer
  };
  // The oldest waiting key, taken out of the buffer.
  std::optional<WaitingKey> takeKey();
  // The mouse; a button pressed since the last call counts as held in this
  // one, even if already released.
  MouseReading mouse();
  bool closeRequested() const;
  // Appends the events kept since the last call.
  void takeEvents(std::vector<LiveEvent>& out);
  // Waits until `deadline`, a close request, or (when `wakeOnInput`) new
  // input since the call began. Returns at once if a close was requested.
  void waitUntil(Clock::time_point deadline, bool wakeOnInput);
  // Whether input came that the last takeKey or mouse call did not see (a
  // key, a change of the mouse); while keeping events, whether any wait to
  // be taken.
  bool unseenInput() const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t serialSeen_ = 0;  // inputSerial_ at the last takeKey or mouse call
  std::condition_variable changed_;
  KeyBuffer<WaitingKey> keys_;
  MouseReading mouse_;
  ButtonLatch buttons_;
  std::uint64_t inputSerial_ = 0;
  bool closeRequested_ = false;
  bool keepingEvents_ = false;
  std::vector<LiveEvent> events_;
};

}  // namespace host::sdl
