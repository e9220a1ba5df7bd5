// SPDX-License-Identifier: MIT
#include "console/sound/note_queue.h"

namespace console {

// Records may wrap round the end of the ring: 192 is no multiple of 5, so one begun at byte 190
// goes on at byte 0. Room is not checked here; push does that first.
void NoteQueue::putByte(std::uint8_t value) {
  ring_[(head_ + bytesUsed_) % bufferBytes] = value;
  ++bytesUsed_;
}

std::uint8_t NoteQueue::takeByte() {
  const std::uint8_t value = ring_[head_];
  head_ = (head_ + 1) % bufferBytes;
  --bytesUsed_;
  return value;
}

bool NoteQueue::push(const ToneEntry& entry) {
  if (full()) return false;
  // pop reads the bytes back in this same order: flag, then each value low byte first.
  putByte(entry.counted ? 1 : 0);
  putByte(static_cast<std::uint8_t>(entry.ticks & 0xFF));
  putByte(static_cast<std::uint8_t>(entry.ticks >> 8));
  putByte(static_cast<std::uint8_t>(entry.divisor & 0xFF));
  putByte(static_cast<std::uint8_t>(entry.divisor >> 8));
  if (entry.counted) ++countedWaiting_;
  return true;
}

std::optional<ToneEntry> NoteQueue::pop() {
  if (bytesUsed_ < entryBytes) return std::nullopt;
  ToneEntry entry;
  entry.counted = takeByte() != 0;
  entry.ticks = takeByte();
  // A separate statement from the low byte's, since the operands of | have no fixed order of
  // evaluation.
  entry.ticks = static_cast<std::uint16_t>(entry.ticks | (takeByte() << 8));
  entry.divisor = takeByte();
  entry.divisor = static_cast<std::uint16_t>(entry.divisor | (takeByte() << 8));
  if (entry.counted && countedWaiting_ > 0) --countedWaiting_;
  return entry;
}

void NoteQueue::clear() {
  head_ = 0;
  bytesUsed_ = 0;
  countedWaiting_ = 0;
  ticksLeft_ = 0;
}

}  // namespace console
