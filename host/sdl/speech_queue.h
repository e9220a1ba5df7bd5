// SPDX-License-Identifier: MIT
// What the speech says next. The speech service is handed one message at a
// time, so this queue alone decides the order, and what a new message does
// to the one being said and to those waiting:
//
//   - an event (something that happened or is asked) is said in order and
//     never dropped; it cuts a hint being said;
//   - a hint (how things stand for a moment) is dropped or cut by whatever
//     comes after it;
//   - an answer (to a query key) is said at once: it cuts what is being said,
//     which is said again, whole, right after it (a cut hint only if nothing
//     came after it meanwhile).
//
// It also keeps what the player last heard (the last message whose speech
// began, answers to "say that again" aside), and how long the oldest event
// not yet begun has waited, for the speech's pacing.
//
// Threading: none of its own; its owner locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace host::sdl {

class SpeechQueue {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Kind { event, hint, answer };
  struct Item {
    std::string text;
    Kind kind = Kind::event;
    bool remembered = true;  // heard, it is what "say that again" repeats
    Clock::time_point made{};
    friend bool operator==(const Item&, const Item&) = default;
  };

  // Adds a message. True when the one being said is to be cut.
  bool add(Item item);
  // The message to hand to the service now, if nothing is being said; it is
  // being said from now on.
  std::optional<Item> next();
  // The service began saying the current message.
  void began();
  // The current message ended, said whole or cut.
  void ended();
  // Forgets everything waiting and being said (the service went away).
  void clear();

  bool speaking() const { return current_.has_value(); }
  // Events are waiting or being said: the player has not heard all that
  // happened yet.
  bool eventsPending() const;
  // How long the oldest event not begun yet has waited at `now`, if any.
  std::optional<Clock::duration> oldestEventWait(Clock::time_point now) const;
  std::size_t waiting() const { return waiting_.size(); }
  // The last message whose speech began (answers to "say that again" aside).
  const std::string& lastHeard() const { return lastHeard_; }

 private:
  std::deque<Item> waiting_;
  std::optional<Item> current_;
  bool currentBegan_ = false;
  bool cutRequested_ = false;
  std::string lastHeard_;
};

}  // namespace host::sdl
