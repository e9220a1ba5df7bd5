// SPDX-License-Identifier: MIT
// A run played on the game's own time in a host that a person watches: the
// time rules of the headless host (a pass of the pacing loop lasts what it
// asks, a poll 1 us or, once the program only polls, 1 ms; a wait on the
// sound lasts until the sound's next tick), with the real time made to keep
// up with it, so that what the game does depends on its input alone and a
// recording of that input replays the same game in any host.
//
//   - live: the input that came since the last call takes effect 1 us into
//     the next stretch of time, which is when a recording of it replays it;
//     each event goes to the recording as it happens;
//   - replay: a recording's events take effect at their times; the person
//     watching can only stop it (Esc or closing the window).
//
// The time of day the program reads is the start's plus the game's time, and
// the sound is made here, on the program's thread, up to the game's time, and
// handed to the host to play.
//
// Threading: every call from the program's thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/common/button_latch.h"
#include "host/common/idle_rule.h"
#include "host/common/key_buffer.h"
#include "host/host.h"
#include "host/virtual_time/recording.h"
#include "host/virtual_time/resume_state.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/script_schedule.h"

namespace host {

// Input as it came, in order.
struct LiveEvent {
  enum class Kind { key, buttons, close };
  Kind kind = Kind::key;
  BiosKey key{};
  std::uint16_t buttons = 0;  // the buttons held from then on
};

class GameTimeRun {
 public:
  enum class Mode { live, replay };
  struct Hooks {
    // Adds the input that came since the last call.
    std::function<void(std::vector<LiveEvent>&)> takeLive;
    // The game's time is now `now_us`: waits until the real time has caught up.
    std::function<void(std::uint64_t now_us)> pace;
    // Sound made, in order, to be played.
    std::function<void(std::span<const std::int16_t>)> play;
  };

  // `events`: the recording replayed (replay mode). `resume`: where a run
  // handed over to this one stood.
  GameTimeRun(Mode mode, ClockReading startTime, std::vector<ScriptEvent> events, const ResumeState& resume,
              Hooks hooks);
  GameTimeRun(const GameTimeRun&) = delete;
  GameTimeRun& operator=(const GameTimeRun&) = delete;

  // Where the input goes (live mode), the trace lines and the page digests;
  // null for none.
  void setOutputs(Recorder* recorder, std::FILE* trace, std::FILE* digests);

  std::optional<BiosKey> takeKey();
  std::uint16_t buttons();
  ClockReading clock();
  void letPass(std::chrono::microseconds span);
  void present(const Frame& frame);
  void attachAudio(AudioSource& source);
  void detachAudio();
  void holdAudio();
  void awaitAudio();
  void enterStep(std::string_view step, std::string_view detail);
  void recordEvent(std::string_view kind, std::string_view detail);
  // Throws CloseRequested once the run is to end.
  void throwIfClosing();

  std::uint64_t now_us() const { return now_us_; }
  // What a program started in this one's place continues from.
  ResumeState resumeState() const;
  // The recording's events are all used up (replay).
  bool replayDone() const { return schedule_.usedUp(); }

 private:
  void beginPoll();
  void advanceTo(std::uint64_t target_us);
  void takeLiveInput();
  void fire(const ScriptEvent& event);
  void bringSoundUp();
  void writeLine(std::FILE* file, std::string_view kind, std::string_view detail);

  Mode mode_;
  ClockReading startTime_;
  std::vector<ScriptEvent> events_;
  Hooks hooks_;
  ScriptSchedule schedule_;
  std::uint64_t now_us_ = 0;
  IdleRule idle_;
  KeyBuffer<> keys_;
  ButtonLatch buttons_;
  bool closePending_ = false;
  std::vector<LiveEvent> live_;

  std::vector<std::uint8_t> page_;
  std::array<Rgb, 16> palette_{};

  AudioSource* audio_ = nullptr;
  std::uint64_t firstSample_ = 0;
  std::uint64_t samplesDone_ = 0;
  std::vector<std::int16_t> sampleBuffer_;

  Recorder* recorder_ = nullptr;
  std::FILE* trace_ = nullptr;
  std::FILE* digests_ = nullptr;
};

}  // namespace host
