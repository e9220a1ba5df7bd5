// SPDX-License-Identifier: MIT
#include "host/virtual_time/virtual_run.h"

#include <algorithm>
#include <limits>

#include "host/common/quoted.h"
#include "host/virtual_time/audio_clock.h"

namespace host {
namespace {

constexpr std::uint64_t pollStep_us = 1;
constexpr std::size_t sampleChunk = 4800;
constexpr std::uint64_t centisecondsPerDay = 24ull * 60 * 60 * 100;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

VirtualRun::VirtualRun(VirtualRunSetup setup, VirtualRunHost& host)
    : setup_(std::move(setup)), host_(host), schedule_(setup_.events) {
  const ResumeState& resume = setup_.resume;
  now_us_ = resume.now_us;
  schedule_.resume(resume.nextEvent, resume.previousEvent_us, resume.nextDue_us);
  for (const BiosKey& key : resume.waitingKeys) keys_.push(key);
  buttons_.set(resume.buttons);
  programStarted();
}

ResumeState VirtualRun::state() const {
  ResumeState state;
  state.now_us = now_us_;
  state.nextEvent = schedule_.nextIndex();
  state.previousEvent_us = schedule_.previous_us();
  state.nextDue_us = schedule_.due_us();
  state.waitingKeys.assign(keys_.begin(), keys_.end());
  state.buttons = buttons_.held();
  return state;
}

void VirtualRun::programStarted() {
  activity();
  programStart_us_ = now_us_;
  firstSample_ = audio_clock::samplesAt(now_us_);
  samplesDone_ = 0;
}

void VirtualRun::programEnded() { audio_ = nullptr; }

std::optional<BiosKey> VirtualRun::takeKey() {
  beginPoll();
  if (const std::optional<BiosKey> key = keys_.take()) {
    activity();
    return key;
  }
  endEmptyPoll(true);
  return std::nullopt;
}

MouseReading VirtualRun::mouse() {
  beginPoll();
  endEmptyPoll(true);
  return MouseReading{0, 0, buttons_.poll()};
}

ClockReading VirtualRun::clock() {
  beginPoll();
  const ClockReading& start = setup_.startTime;
  const std::uint64_t startCentiseconds =
      ((static_cast<std::uint64_t>(start.hours) * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  const std::uint64_t centiseconds = (startCentiseconds + now_us_ / 10000) % centisecondsPerDay;
  ClockReading reading;
  reading.hundredths = static_cast<int>(centiseconds % 100);
  reading.seconds = static_cast<int>(centiseconds / 100 % 60);
  reading.minutes = static_cast<int>(centiseconds / 6000 % 60);
  reading.hours = static_cast<int>(centiseconds / 360000);
  endEmptyPoll(false);
  return reading;
}

void VirtualRun::letPass(std::chrono::microseconds span) {
  throwIfClosing();
  // No time at all is no activity either.
  if (span.count() <= 0) return;
  advanceTo(saturatingAdd(now_us_, static_cast<std::uint64_t>(span.count())));
  // A pass is not input: it ends the streak of empty polls but not a wait
  // for input (a die rolls with a pause for each face).
  idle_.activity(now_us_);
  throwIfClosing();
}

void VirtualRun::awaitAudio() {
  throwIfClosing();
  if (audio_ != nullptr) advanceTo(audio_clock::afterNextTick(now_us_, audio_->tickLength()));
  bringSoundUp();
  idle_.activity(now_us_);
  throwIfClosing();
}

void VirtualRun::attachAudio(AudioSource& source) {
  audio_ = &source;
  sampleBuffer_.assign(sampleChunk, 0);
}

void VirtualRun::detachAudio() {
  // What has sounded up to now is still the host's.
  bringSoundUp();
  audio_ = nullptr;
}

void VirtualRun::bringSoundUp() {
  if (audio_ == nullptr) return;
  const std::uint64_t target = audio_clock::samplesAt(now_us_) - firstSample_;
  if (target <= samplesDone_) return;
  if (!host_.keepsSamples()) {
    audio_->advance(target - samplesDone_);
    samplesDone_ = target;
    return;
  }
  while (samplesDone_ < target) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sampleChunk, target - samplesDone_));
    const std::span<std::int16_t> out(sampleBuffer_.data(), count);
    audio_->render(out);
    host_.takeSamples(out);
    samplesDone_ += count;
  }
}

void VirtualRun::traced() { activity(); }

void VirtualRun::enterStep(std::string_view step) {
  traced();
  if (schedule_.enterStep(step, now_us_)) fireDueEvents();
}

void VirtualRun::activity() {
  idle_.activity(now_us_);
  waitStart_us_.reset();
}

void VirtualRun::beginPoll() {
  throwIfClosing();
  const std::uint64_t step = idle_.isIdle(now_us_) ? IdleRule::idleStep_us : pollStep_us;
  advanceTo(saturatingAdd(now_us_, step));
  throwIfClosing();
}

void VirtualRun::endEmptyPoll(bool inputPoll) {
  idle_.emptyPoll(now_us_);
  // The program waits for input from its first poll of the keys or the mouse
  // that finds nothing, whatever it does after it (a die cycles its faces
  // with a pause for each), until a key is taken, a scripted event comes or
  // a step is entered. At the end of virtual time nothing more can come at
  // all, whatever is polled.
  // (Virtual time ends at 2^64 us: within the idle end of it, a wait could
  // never grow long enough.)
  const bool endOfTime = now_us_ >= std::numeric_limits<std::uint64_t>::max() - idleEnd_us;
  if (inputPoll && !waitStart_us_) waitStart_us_ = now_us_;
  const bool waitedLong = inputPoll && now_us_ - *waitStart_us_ >= idleEnd_us;
  if (!waitedLong && !endOfTime) return;
  // An event waiting for a step that does not come counts as used up too:
  // otherwise a program that only waits for input would never end.
  if (!schedule_.usedUp()) return;
  if (const ScriptEvent* stuck = schedule_.next()) {
    host_.tell(printablePath(setup_.scriptName) + ":" + std::to_string(stuck->line) +
               ": the event never came due: no entry into " + printable(stuck->time.step) +
               " followed the previous event");
  }
  idle_.activity(now_us_);
  throw CloseRequested{};
}

void VirtualRun::throwIfClosing() {
  if (host_.stopRequested()) closePending_ = true;
  if (!closePending_) return;
  closePending_ = false;
  idle_.activity(now_us_);
  throw CloseRequested{};
}

void VirtualRun::advanceTo(std::uint64_t target_us) {
  fireDueEvents();
  while (!closePending_ && schedule_.due_us() && *schedule_.due_us() <= target_us) {
    now_us_ = std::max(now_us_, *schedule_.due_us());
    fireDueEvents();
  }
  if (!closePending_) now_us_ = std::max(now_us_, target_us);
}

void VirtualRun::fireDueEvents() {
  while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
}

void VirtualRun::fire(const ScriptEvent& event) {
  activity();
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) keys_.push(key);
      break;
    case ScriptAction::mouse:
      // The script says which buttons are held from now on.
      buttons_.set(event.buttons);
      break;
    case ScriptAction::snapshot: host_.snapshot(event.name); break;
    case ScriptAction::close: closePending_ = true; break;
  }
}

}  // namespace host
