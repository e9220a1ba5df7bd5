// SPDX-License-Identifier: MIT
// A run played on the game's own time in a host that a person watches: the
// headless host's run in virtual time (host/virtual_time/virtual_run.h, the
// same driver, so the same time rules), with the real time made to keep up
// with it, so that what the game does depends on its input alone and a
// recording of that input replays the same game in any host.
//
//   - live: the input handed over (`input`) takes effect 1 us into the next
//     stretch of time, which is when a recording of it replays it;
//     each event goes to the recording as it happens; no wait jumps ahead
//     and no idle end comes (the next input can come at any moment);
//   - replay: a recording's events take effect at their times; the person
//     watching can only stop it (Esc or closing the window);
//   - continued: a recording's events are caught up with at once (no pacing,
//     no sound handed over, input from outside thrown away but a close),
//     then the run goes on live from its last event, recording on (the
//     events caught up with are in the recording already);
//   - scripted: a script's events take effect at their times exactly as on
//     the headless host (a wait jumps ahead, the idle end comes), its
//     snapshots go to the host, and input from outside counts for nothing.
//
// The time of day the program reads is the start's plus the game's time, and
// the sound is made here, on the program's thread, up to the game's time, and
// handed to the host to play.
//
// Threading: every call from the program's thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/virtual_time/recording.h"
#include "host/virtual_time/resume_state.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/virtual_run.h"

namespace host {

// Input as it came, in order.
struct LiveEvent {
  enum class Kind { key, buttons, close };
  Kind kind = Kind::key;
  BiosKey key{};
  std::uint16_t buttons = 0;  // the buttons held from then on
};

class GameTimeRun final : private VirtualRunHost {
 public:
  enum class Mode { live, replay, continued, scripted };
  struct Hooks {
    // The game's time is now `now_us`: waits until the real time has caught up.
    std::function<void(std::uint64_t now_us)> pace;
    // Sound made, in order, to be played; `end_us`: the game's time by
    // which the last of these samples is whole (a host plays each at its
    // time).
    std::function<void(std::span<const std::int16_t> samples, std::uint64_t end_us)> play;
    // Continued: the recording is caught up with, the game's time is
    // `now_us`; live from here on.
    std::function<void(std::uint64_t now_us)> caughtUp;
    // Scripted: a snapshot event, and a line for the user.
    std::function<void(const std::string& name)> snapshot;
    std::function<void(std::string_view line)> tell;
  };

  // `events`: the recording replayed (replay mode). `resume`: where a run
  // handed over to this one stood. `scriptName`: the events' file as
  // messages name it.
  GameTimeRun(Mode mode, ClockReading startTime, std::vector<ScriptEvent> events, const ResumeState& resume,
              Hooks hooks, std::string scriptName = "recording");
  GameTimeRun(const GameTimeRun&) = delete;
  GameTimeRun& operator=(const GameTimeRun&) = delete;

  // A line of output, without its newline.
  using LineOut = std::function<void(std::string_view line)>;
  // Where the input goes (live mode), the trace lines and the page digests;
  // null or empty for none.
  void setOutputs(Recorder* recorder, LineOut trace, LineOut digests);

  // Input as it comes from the person (any time between the program's
  // calls, in order). Watching a recording, only Esc and a close count: they
  // stop it.
  void input(const LiveEvent& event);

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
  std::uint64_t now_us() const { return run_.now_us(); }
  // A program starts in this run (one handed over to in the same process),
  // or ends, its sound going with it.
  void programStarted();
  void programEnded() { run_.programEnded(); }
  // How long the program has waited for input alone (nothing it does shows
  // the time go by meanwhile): a host may then let its real time run ahead.
  // Never while a recording is replayed: its next event comes at its time.
  std::uint64_t awaitingInputOnlyFor_us() const { return mode_ == Mode::live ? run_.awaitingInputOnlyFor_us() : 0; }
  // What a program started in this one's place continues from.
  ResumeState resumeState() const { return run_.state(); }
  // The recording's events are all used up (replay).
  bool replayDone() const { return run_.scriptUsedUp(); }
  // Continued: the recording is still being caught up with (nothing to show
  // or say yet).
  bool catchingUp() const { return mode_ == Mode::continued && !run_.scriptUsedUp(); }

 private:
  // What the run in virtual time asks of this host.
  void snapshot(const std::string& name) override {
    if (hooks_.snapshot) hooks_.snapshot(name);
  }
  bool keepsSamples() const override { return hooks_.play && !catchingUp(); }
  void takeSamples(std::span<const std::int16_t> samples) override;
  void tell(std::string_view line) override {
    if (hooks_.tell) hooks_.tell(line);
  }
  bool stopRequested() override { return stopWatching_; }
  void fired(const ScriptEvent& event, std::uint64_t at_us) override;
  // Caught up with like a headless replay: a wait jumps to the next event.
  bool inputFromOutside() const override { return mode_ != Mode::scripted && !catchingUp(); }
  void stopping(std::uint64_t at_us) override;
  void advanced(std::uint64_t now_us) override;
  void writeLine(const LineOut& out, std::string_view kind, std::string_view detail);

  Mode mode_;
  Hooks hooks_;
  bool stopWatching_ = false;   // replay: Esc or the window closed; continued: closed while catching up
  bool caughtUp_ = false;       // continued: live from here on
  std::uint64_t soundEnd_ = 0;  // the sample the next sound handed over starts at

  std::vector<std::uint8_t> page_;
  std::array<Rgb, 16> palette_{};

  Recorder* recorder_ = nullptr;
  LineOut trace_;
  LineOut digests_;

  VirtualRun run_;
};

}  // namespace host
