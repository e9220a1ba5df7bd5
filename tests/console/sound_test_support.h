// SPDX-License-Identifier: MIT
// A sound under test: a fake host whose waits let a few samples of sound go
// by, and a log of everything the player did.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "console/sound/note_queue.h"
#include "console/sound/sound.h"
#include "support/fake_host.h"

namespace console {
inline void PrintTo(const ToneEntry& entry, std::ostream* os) {
  *os << "{" << (entry.counted ? "counted" : "gap") << " " << entry.ticks << " ticks, divisor " << entry.divisor << "}";
}
}  // namespace console

namespace sound_testing {

struct PlayerEvent {
  enum class Kind { play, idle, stop };
  Kind kind = Kind::play;
  std::uint64_t tick = 0;
  console::ToneEntry entry;  // for Kind::play
};

class RecordingLog : public host::SoundLog {
 public:
  std::vector<PlayerEvent> events;

  void played(std::uint64_t tick, bool counted, std::uint16_t ticks, std::uint16_t divisor) override {
    events.push_back({PlayerEvent::Kind::play, tick, {counted, ticks, divisor}});
  }
  void idled(std::uint64_t tick) override { events.push_back({PlayerEvent::Kind::idle, tick, {}}); }
  void stopped(std::uint64_t tick) override { events.push_back({PlayerEvent::Kind::stop, tick, {}}); }

  std::vector<console::ToneEntry> played() const {
    std::vector<console::ToneEntry> entries;
    for (const PlayerEvent& event : events) {
      if (event.kind == PlayerEvent::Kind::play) entries.push_back(event.entry);
    }
    return entries;
  }
};

// Each wait lets a few samples go by (well under a player tick), so a test
// sees the exact tick at which a waiting call goes on.
class SoundHost : public testing_support::FakeHost {
 public:
  static constexpr std::uint64_t framesPerAwait = 8;
  int awaits = 0;
  // A test of a wait that might never end sets a limit: past it the wait
  // ends the run as a closed window does, and the test sees the count.
  int awaitLimit = 0;

  void awaitAudio() override {
    EXPECT_EQ(audioLockDepth, 0) << "waiting with the audio lock held";
    ++awaits;
    if (awaitLimit > 0 && awaits >= awaitLimit) throw host::CloseRequested{};
    if (audio != nullptr) audio->advance(framesPerAwait);
  }
};

struct SoundUnderTest {
  SoundHost host;
  console::Sound sound{host};
  RecordingLog log;

  SoundUnderTest() {
    host.attachAudio(sound);
    sound.setLog(&log);
  }

  // Lets the sound run until the player has stopped (at most `limitFrames`).
  void runUntilQuiet(std::uint64_t limitFrames = 48000ULL * 600) {
    for (std::uint64_t frames = 0; frames < limitFrames; frames += 4800) {
      sound.advance(4800);
      if (!log.events.empty() && log.events.back().kind != PlayerEvent::Kind::play) return;
    }
    ADD_FAILURE() << "the player never stopped";
  }
};

inline console::ToneEntry tone(std::uint16_t ticks, int hz) {
  return {true, ticks, static_cast<std::uint16_t>(1193180 / hz)};
}
inline console::ToneEntry rest(std::uint16_t ticks) { return {true, ticks, 18}; }
inline console::ToneEntry gap(std::uint16_t ticks) { return {false, ticks, 18}; }

}  // namespace sound_testing
