// SPDX-License-Identifier: MIT
#include "host/virtual_time/virtual_run.h"

#include <algorithm>
#include <array>
#include <limits>

#include "host/common/quoted.h"
#include "host/common/time_of_day.h"
#include "host/virtual_time/audio_clock.h"

namespace host {
namespace {

constexpr std::uint64_t pollStep_us = 1;
constexpr std::size_t sampleChunk = 4800;
constexpr std::uint64_t silenceChunk = 10 * AudioSource::sampleRate;    // 10 s
constexpr std::uint64_t stopRenderLimit = 5 * AudioSource::sampleRate;  // 5 s: a few ms to render

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

void VirtualRunHost::takeSilence(std::uint64_t count) {
  static constexpr std::array<std::int16_t, sampleChunk> zeros{};
  while (count > 0) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), count));
    takeSamples(std::span<const std::int16_t>(zeros.data(), size));
    count -= size;
  }
}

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
  lastSeen_us_.reset();
  programStart_us_ = now_us_;
  firstSample_ = audio_clock::samplesAt(now_us_);
  samplesDone_ = 0;
}

void VirtualRun::programEnded() { audio_ = nullptr; }

std::optional<BiosKey> VirtualRun::takeKey() {
  beginPoll(true);
  if (const std::optional<BiosKey> key = keys_.take()) {
    activity();
    return key;
  }
  endEmptyPoll(true);
  return std::nullopt;
}

MouseReading VirtualRun::mouse() {
  beginPoll(true);
  endEmptyPoll(true);
  return MouseReading{0, 0, buttons_.poll()};
}

ClockReading VirtualRun::clock() {
  beginPoll(false);
  lastSeen_us_ = now_us_;
  const ClockReading reading = timeOfDayAfter(setup_.startTime, now_us_);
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
  // After a stop request the sound still goes up to where the program
  // stopped, as long as that costs next to nothing: silence where the host
  // takes it for free, and at most a few seconds of sound rendered. Beyond
  // that the host's record ends where it stands and the rest goes unheard.
  std::uint64_t renderAfterStop = stopRenderLimit;
  while (samplesDone_ < target) {
    const std::uint64_t rest = target - samplesDone_;
    const bool stopping = host_.stopRequested();
    const bool settled = audio_->settled();
    if (!host_.keepsSamples() || (stopping && (settled ? !host_.silenceIsFree() : renderAfterStop == 0))) {
      audio_->advance(rest);
      samplesDone_ = target;
      break;
    }
    if (settled) {
      // Silence from here on, which rendering would not change: handed over
      // as such, a stretch at a time so that a stop still stops.
      const std::uint64_t count = std::min(rest, silenceChunk);
      audio_->advance(count);
      host_.takeSilence(count);
      samplesDone_ += count;
      continue;
    }
    std::uint64_t count = std::min<std::uint64_t>(sampleChunk, rest);
    if (stopping) {
      count = std::min(count, renderAfterStop);
      renderAfterStop -= count;
    }
    const std::span<std::int16_t> out(sampleBuffer_.data(), static_cast<std::size_t>(count));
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

void VirtualRun::drew() { lastSeen_us_ = now_us_; }

std::uint64_t VirtualRun::awaitingInputOnlyFor_us() const {
  if (!lastPollOfInput_ || !idle_.isIdle(now_us_)) return 0;
  // A sound still playing (a tune going on over a prompt) shows the time go by.
  if (audio_ != nullptr && !audio_->idle()) return 0;
  const std::uint64_t idle_us = idle_.idleFor_us(now_us_);
  if (lastSeen_us_ && *lastSeen_us_ >= now_us_ - idle_us) return 0;
  return idle_us;
}

void VirtualRun::beginPoll(bool inputPoll) {
  throwIfClosing();
  advanceTo(saturatingAdd(now_us_, pollLength_us(inputPoll)));
  throwIfClosing();
}

std::uint64_t VirtualRun::pollLength_us(bool inputPoll) const {
  if (!idle_.isIdle(now_us_)) return pollStep_us;
  constexpr std::uint64_t step = IdleRule::idleStep_us;
  if (host_.inputFromOutside()) return step;
  // A program that has done nothing but poll the keys and the mouse since
  // it went idle finds nothing at every poll until the next thing that can
  // happen: a scripted event, the idle end, the end of time. Its polls in
  // between change nothing, so the poll that meets that moment comes at
  // once: the same poll, at the same time, as stepping through the wait
  // would give, whatever its length. One that reads the clock sees it move,
  // and one that draws shows something that changes with each pass (a die
  // cycling its faces): those step.
  const std::uint64_t streakStart_us = now_us_ - idle_.idleFor_us(now_us_);
  if (!inputPoll || !waitStart_us_ || (lastSeen_us_ && *lastSeen_us_ >= streakStart_us)) return step;
  std::uint64_t deadline_us = std::numeric_limits<std::uint64_t>::max() - idleEnd_us;
  if (schedule_.due_us()) deadline_us = std::min(deadline_us, *schedule_.due_us());
  if (schedule_.usedUp()) deadline_us = std::min(deadline_us, *waitStart_us_ + idleEnd_us);
  if (deadline_us <= now_us_ + step) return step;
  return (deadline_us - now_us_ + step - 1) / step * step;
}

void VirtualRun::endEmptyPoll(bool inputPoll) {
  idle_.emptyPoll(now_us_);
  lastPollOfInput_ = inputPoll;
  if (host_.inputFromOutside()) return;
  // The program waits for input from its first poll of the keys or the mouse
  // that finds nothing, whatever it does after it (a die cycles its faces
  // with a pause for each), until a key is taken, a scripted event comes or
  // a step is entered. At the end of virtual time nothing more can come at
  // all, whatever is polled.
  // (Virtual time ends at 2^64 us: within the idle end of it, a wait could
  // never grow long enough.)
  const bool endOfTime = now_us_ >= std::numeric_limits<std::uint64_t>::max() - idleEnd_us;
  if (inputPoll && !waitStart_us_) waitStart_us_ = now_us_;
  if (inputPoll && now_us_ - *waitStart_us_ >= busyWaitLimit_us && schedule_.due_us() &&
      *schedule_.due_us() > now_us_ && pollLength_us(true) <= IdleRule::idleStep_us) {
    const ScriptEvent* far = schedule_.next();
    host_.tell(printablePath(setup_.scriptName) + ":" + std::to_string(far != nullptr ? far->line : 0) +
               ": the event at " + std::to_string(*schedule_.due_us() / 1000) +
               " ms is too far off while the game does not pause for it (a die rolling): the run waits at most " +
               std::to_string(busyWaitLimit_us / 1000) + " ms so, and ends here");
    idle_.activity(now_us_);
    throw CloseRequested{};
  }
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
  if (!closePending_ && host_.stopRequested()) {
    closePending_ = true;
    host_.stopping(now_us_);
  }
  if (!closePending_) return;
  closePending_ = false;
  idle_.activity(now_us_);
  throw CloseRequested{};
}

void VirtualRun::advanceTo(std::uint64_t target_us) {
  if (!input_.empty()) {
    now_us_ = saturatingAdd(now_us_, 1);
    for (const ScriptEvent& event : input_) fire(event);
    input_.clear();
  }
  fireDueEvents();
  while (!closePending_ && schedule_.due_us() && *schedule_.due_us() <= target_us) {
    now_us_ = std::max(now_us_, *schedule_.due_us());
    fireDueEvents();
  }
  if (!closePending_) now_us_ = std::max(now_us_, target_us);
  host_.advanced(now_us_);
}

void VirtualRun::fireDueEvents() {
  while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
}

void VirtualRun::fire(const ScriptEvent& event) {
  if (host_.takes(event, now_us_)) return;
  activity();
  host_.fired(event, now_us_);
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
