// SPDX-License-Identifier: MIT
// The PC's keyboard buffer: 15 keys, oldest first; a key that finds it full
// is dropped. Both hosts hold their waiting keys in one (the SDL2 host with
// each key's arrival time beside it). Not thread-safe: the owner guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "host/input.h"

namespace host {

template <class Entry = BiosKey>
class KeyBuffer {
 public:
  static constexpr std::size_t capacity = 15;

  // False when the buffer was full and `entry` was dropped.
  bool push(const Entry& entry) {
    if (entries_.size() >= capacity) return false;
    entries_.push_back(entry);
    return true;
  }
  // The oldest waiting entry, taken out of the buffer.
  std::optional<Entry> take() {
    if (entries_.empty()) return std::nullopt;
    Entry oldest = entries_.front();
    entries_.pop_front();
    return oldest;
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<Entry> entries_;
};

}  // namespace host
