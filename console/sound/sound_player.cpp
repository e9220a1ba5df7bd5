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

}  // namespace console
