// SPDX-License-Identifier: MIT
// A run in virtual time, driven by a script of input events: the one driver
// of the headless host and of the web page's scripted runs, so one script
// gives the same run on both. Time is virtual, in whole microseconds from the
// start of the run:
//
//   - each poll (key, mouse, clock) lasts 1 us, or 1 ms once the program has
//     done nothing but poll for 5 ms (the idle rule); a program idle that
//     has only polled the keys and the mouse since (no drawing, no clock)
//     finds nothing until the next thing that can happen, so its poll jumps
//     to the moment that meets it, as stepping through would give;
//   - a pass lasts exactly its length, a wait for the sound until the sound's
//     next tick is done;
//   - script events take effect when the time reaches them, within the call
//     that crosses their time; keys and buttons go to the run's own keyboard
//     buffer and mouse, snapshots to the host;
//   - once the script is used up, 10 minutes of waiting for input end the run
//     as a closed window does: from the first key or mouse poll that finds
//     nothing, whatever the program draws or how it paces itself after it,
//     until a key is taken, a trace line written or a step entered. So does
//     the end of virtual time (2^64 us), where nothing can come any more;
//   - the sound is made up to the virtual time whenever the program locks
//     it, waits for it or lets it go, and handed to the host; its clock
//     starts with the program, so a sound attached after the program's start
//     is asked for the samples since then too.
//
// The host does what only it can (keep a picture, take the samples, tell the
// user) through a `VirtualRunHost`. Drawing is no activity: the host only
// says when the program drew.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/button_latch.h"
#include "host/common/idle_rule.h"
#include "host/common/key_buffer.h"
#include "host/host.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/script_schedule.h"

namespace host {

// What the driver asks of the host it drives.
class VirtualRunHost {
 public:
  virtual ~VirtualRunHost() = default;
  // A script's snapshot event: the picture as it is now, kept under `name`.
  virtual void snapshot(const std::string& name) = 0;
  // Whether the host keeps the samples; without, the sound is only moved on.
  virtual bool keepsSamples() const = 0;
  // The next samples of the sound, in order, up to the virtual time.
  virtual void takeSamples(std::span<const std::int16_t> samples) = 0;
  // The next `count` samples, all silent (zeros); by default handed over as
  // samples like any other.
  virtual void takeSilence(std::uint64_t count);
  // Whether silence costs the host next to nothing to take (a hole in a
  // file): then it is still taken after a stop request.
  virtual bool silenceIsFree() const { return false; }
  // A line for the user.
  virtual void tell(std::string_view line) = 0;
  // Whether the run is to end at the driver's next call, as at a scripted
  // close (a stop signal).
  virtual bool stopRequested() { return false; }
  // An event of the script took effect at `at_us` (a recording of the run
  // keeps its input).
  virtual void fired(const ScriptEvent& /*event*/, std::uint64_t /*at_us*/) {}
  // An event the host answers itself (a query key while narrating): the
  // program never sees it and it is no input of the run (not recorded, no
  // activity), so the run goes on exactly as without it.
  virtual bool takes(const ScriptEvent& /*event*/, std::uint64_t /*at_us*/) { return false; }
  // The run ends at `at_us` on a stop request, as at a scripted close.
  virtual void stopping(std::uint64_t /*at_us*/) {}
  // Whether input may also come from outside the script at any moment (a
  // person playing, VirtualRun::takeInput): then no wait jumps ahead and no
  // idle end comes, as either would need to know when the next input comes.
  virtual bool inputFromOutside() const { return false; }
  // Virtual time has moved on to `now_us` (a host that a person watches
  // keeps pace with it there).
  virtual void advanced(std::uint64_t /*now_us*/) {}
};

// Where a run stands, for a program that carries it on in another process:
// the virtual time, the script's next event, the keys still waiting and the
// buttons held.
struct ResumeState {
  std::uint64_t now_us = 0;
  std::size_t nextEvent = 0;                // index into the script's events
  std::uint64_t previousEvent_us = 0;       // when the last event took effect
  std::optional<std::uint64_t> nextDue_us;  // the next event's time, once known
  std::vector<BiosKey> waitingKeys;
  std::uint16_t buttons = 0;
  friend bool operator==(const ResumeState&, const ResumeState&) = default;
};

struct VirtualRunSetup {
  std::vector<ScriptEvent> events;
  std::string scriptName = "script";    // the script as messages name it
  ClockReading startTime{12, 0, 0, 0};  // the time of day at the start
  ResumeState resume;                   // where a run before this one stood
};

class VirtualRun {
 public:
  static constexpr std::uint64_t idleEnd_us = 10ull * 60 * 1000 * 1000;
  // The longest a wait that cannot be jumped over (the program draws at
  // each pass: a die cycling its faces) waits for the script's next event.
  // Each of its milliseconds is computed, a few microseconds each at the
  // slowest SPEED: this many run in seconds, a far-off time would take
  // hours or days.
  static constexpr std::uint64_t busyWaitLimit_us = 1'000'000ull * 1000;

  VirtualRun(VirtualRunSetup setup, VirtualRunHost& host);
  VirtualRun(const VirtualRun&) = delete;
  VirtualRun& operator=(const VirtualRun&) = delete;

  // The virtual time, in microseconds since the start of the run.
  std::uint64_t now_us() const { return now_us_; }
  // Where the run stands now.
  ResumeState state() const;
  // How many of the script's events have taken effect.
  std::size_t eventsTaken() const { return schedule_.nextIndex(); }
  // The script's events are all used up (or wait for a step to come).
  bool scriptUsedUp() const { return schedule_.usedUp(); }
  // How long the program has waited for input alone: idle, with nothing but
  // polls of the keys and the mouse since it went idle (no drawing, no
  // clock) and no sound playing, so that nothing shows the time go by until
  // input comes. 0 when it does anything else.
  std::uint64_t awaitingInputOnlyFor_us() const;

  // Input from outside the script (a person playing), in order as it came:
  // it takes effect 1 us into the next stretch of time, which is when a
  // recording of it, replayed as a script, fires it.
  void takeInput(ScriptEvent event) { input_.push_back(std::move(event)); }

  // The host's calls, as the program makes them. Each may end the run by
  // throwing CloseRequested.
  std::optional<BiosKey> takeKey();
  MouseReading mouse();
  ClockReading clock();
  void letPass(std::chrono::microseconds span);
  void awaitAudio();

  // The program's sound, from its attaching until it is let go (its samples
  // counted from the program's start).
  void attachAudio(AudioSource& source);
  void detachAudio();
  AudioSource* audio() const { return audio_; }
  // When the program now running started, in microseconds of virtual time.
  std::uint64_t programStart_us() const { return programStart_us_; }
  // Makes the sound up to now, for the host or before the program changes it.
  void bringSoundUp();
  // The sample (counted from the start of the run's time) up to which the
  // sound has been made or moved on.
  std::uint64_t soundMadeTo() const { return firstSample_ + samplesDone_; }

  // The program wrote a line of its trace: it is not waiting.
  void traced();
  // The program drew a picture: not activity, but a poll loop that draws
  // shows what changes with each poll, so its wait is stepped through.
  void drew();
  // The program entered `step` (its trace line written): an event timed from
  // the entry into it now knows its time.
  void enterStep(std::string_view step);
  // A program starts in the run (the first, or one handed over to): the keys
  // and buttons are the run's, the program has not waited yet, its sound
  // starts now.
  void programStarted();
  // The program ended: its sound went with it.
  void programEnded();

 private:
  // `inputPoll`: of the keys or the mouse (not the clock).
  void beginPoll(bool inputPoll);
  // How far a poll moves virtual time.
  std::uint64_t pollLength_us(bool inputPoll) const;
  // After a poll that found nothing; `inputPoll`: of the keys or the mouse
  // (not the clock).
  void endEmptyPoll(bool inputPoll);
  void activity();
  void throwIfClosing();
  void advanceTo(std::uint64_t target_us);
  void fireDueEvents();
  void fire(const ScriptEvent& event);

  VirtualRunSetup setup_;
  VirtualRunHost& host_;
  std::uint64_t now_us_ = 0;
  IdleRule idle_;
  // Since when the program has waited for input: its first empty key or
  // mouse poll after the last key taken, scripted event or step entered.
  std::optional<std::uint64_t> waitStart_us_;
  // When the program last drew or read the clock: a poll loop that does
  // either since it went idle is not only waiting.
  std::optional<std::uint64_t> lastSeen_us_;
  bool lastPollOfInput_ = false;  // the last poll was of the keys or the mouse

  ScriptSchedule schedule_;
  bool closePending_ = false;
  std::vector<ScriptEvent> input_;  // from outside, fired at the next stretch of time

  KeyBuffer<> keys_;
  ButtonLatch buttons_;

  std::uint64_t programStart_us_ = 0;
  AudioSource* audio_ = nullptr;
  std::uint64_t firstSample_ = 0;  // the sample the program's sound starts at
  std::uint64_t samplesDone_ = 0;  // samples made or moved on since then
  std::vector<std::int16_t> sampleBuffer_;
};

}  // namespace host
