// SPDX-License-Identifier: MIT
// The player: on every player tick (host/timebase.h)
// it counts down the entry being played and, when that is done, takes the
// next entry off the queue, or stops itself when the queue is empty.
#pragma once

#include <cstdint>

#include "console/sound/note_queue.h"

namespace console {

// What one tick did, so the caller can drive the speaker and the log.
struct TickOutcome {
  enum class Kind { nothing, started, idled };
  Kind kind = Kind::nothing;
  ToneEntry entry;  // the entry begun, for Kind::started
};

class SoundPlayer {
 public:
  // Starts the player when it is idle; the next tick takes the first entry.
  // A start while running changes nothing.
  void start(NoteQueue& queue);
  // Stops at once, emptying the queue and zeroing both counters.
  void stop(NoteQueue& queue);
  TickOutcome tick(NoteQueue& queue);
  bool running() const { return running_; }

  // How many of the coming ticks would change nothing but the count of
  // ticks left (the player idle: all of them), so that a long quiet stretch
  // can be passed in one step; and passing `count` of them (at most that many).
  std::uint64_t quietTicks(const NoteQueue& queue) const;
  void passQuietTicks(NoteQueue& queue, std::uint64_t count);

 private:
  bool running_ = false;
};

// The player counts as busy while two counted entries are waiting or the
// entry being played has two ticks left or more. Callers that wait for the
// music wait until it is not busy, so a following call can queue its notes
// before the sound runs out.
inline bool playerBusy(const NoteQueue& queue) { return queue.countedWaiting() >= 2 || queue.ticksLeft() >= 2; }

}  // namespace console
