// SPDX-License-Identifier: MIT
#include "console/sound/sound_player.h"

namespace console {

void SoundPlayer::start(NoteQueue& queue) {
  if (running_) return;
  running_ = true;
  queue.setTicksLeft(0);
}

void SoundPlayer::stop(NoteQueue& queue) {
  running_ = false;
  queue.clear();
}

TickOutcome SoundPlayer::tick(NoteQueue& queue) {
  if (!running_) return {};
  if (queue.ticksLeft() > 0) {
    queue.setTicksLeft(queue.ticksLeft() - 1);
    if (queue.ticksLeft() > 0) return {};
  }
  const auto entry = queue.pop();
  if (!entry) {
    stop(queue);
    return {TickOutcome::Kind::idled, {}};
  }
  // The new entry begins within this tick, so entries follow without a break.
  queue.setTicksLeft(entry->ticks);
  return {TickOutcome::Kind::started, *entry};
}

std::uint64_t SoundPlayer::quietTicks(const NoteQueue& queue) const {
  if (!running_) return UINT64_MAX;
  // A tick that leaves at least one tick of the entry being played does
  // nothing else.
  return queue.ticksLeft() >= 2 ? queue.ticksLeft() - 1 : 0;
}

void SoundPlayer::passQuietTicks(NoteQueue& queue, std::uint64_t count) {
  if (!running_ || count == 0) return;
  queue.setTicksLeft(queue.ticksLeft() - static_cast<std::uint32_t>(count));
}

}  // namespace console
