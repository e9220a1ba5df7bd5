// SPDX-License-Identifier: MIT
// The tone queue: a first-in first-out ring of 5-byte ToneEntry records in a
// fixed 192-byte buffer, with the two counters that go with it.
//
// The program's thread appends (with the audio lock held); only the player's
// tick takes entries off. Nothing here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace console {

struct ToneEntry {
  // True for the sounding part of a note, a rest and a single tone; false for
  // the silent gap that articulation puts after a note.
  bool counted = false;
  std::uint16_t ticks = 0;    // length in player ticks, 1..65535
  std::uint16_t divisor = 0;  // of the 1 193 180 Hz clock; 18 for silence
  friend bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

class NoteQueue {
 public:
  static constexpr std::size_t bufferBytes = 192;
  static constexpr std::size_t entryBytes = 5;
  // An entry is accepted only while at least entryBytes bytes are free.
  static constexpr std::size_t capacity = bufferBytes / entryBytes;

  // Appends `entry`; false (and nothing changes) when the queue is full.
  bool push(const ToneEntry& entry);
  // Takes the oldest entry off, keeping the counted-waiting counter in step.
  std::optional<ToneEntry> pop();
  // Empties the queue and zeroes both counters.
  void clear();

  bool empty() const { return bytesUsed_ == 0; }
  bool full() const { return bufferBytes - bytesUsed_ < entryBytes; }
  std::size_t waiting() const { return bytesUsed_ / entryBytes; }
  // Counted entries waiting (the one being played is not among them).
  int countedWaiting() const { return countedWaiting_; }

  // Player ticks left of the entry being played; 0 when none is playing.
  std::uint32_t ticksLeft() const { return ticksLeft_; }
  void setTicksLeft(std::uint32_t ticks) { ticksLeft_ = ticks; }

 private:
  void putByte(std::uint8_t value);
  std::uint8_t takeByte();

  std::array<std::uint8_t, bufferBytes> ring_{};
  std::size_t head_ = 0;  // where the oldest entry begins
  std::size_t bytesUsed_ = 0;
  int countedWaiting_ = 0;
  std::uint32_t ticksLeft_ = 0;
};

}  // namespace console
