// SPDX-License-Identifier: MIT
#include "host/virtual_time/game_time_run.h"

#include <algorithm>
#include <cinttypes>
#include <limits>

#include "host/common/pc_keys.h"
#include "host/common/time_of_day.h"
#include "host/virtual_time/audio_clock.h"
#include "host/virtual_time/page_digest.h"

namespace host {
namespace {

// As the headless host counts them.
constexpr std::uint64_t pollStep_us = 1;
constexpr std::size_t sampleChunk = 4800;
constexpr std::uint64_t microsPerMs = 1000;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

GameTimeRun::GameTimeRun(Mode mode, ClockReading startTime, std::vector<ScriptEvent> events, const ResumeState& resume,
                         Hooks hooks)
    : mode_(mode),
      startTime_(startTime),
      events_(std::move(events)),
      hooks_(std::move(hooks)),
      schedule_(events_),
      page_(static_cast<std::size_t>(Frame::width) * Frame::height, 0) {
  now_us_ = resume.now_us;
  schedule_.resume(resume.nextEvent, resume.previousEvent_us, resume.nextDue_us);
  for (const BiosKey& key : resume.waitingKeys) keys_.push(key);
  buttons_.set(resume.buttons);
  idle_.activity(now_us_);
  firstSample_ = audio_clock::samplesAt(now_us_);
}

void GameTimeRun::setOutputs(Recorder* recorder, std::FILE* trace, std::FILE* digests) {
  recorder_ = recorder;
  trace_ = trace;
  digests_ = digests;
}

std::optional<BiosKey> GameTimeRun::takeKey() {
  beginPoll();
  if (const std::optional<BiosKey> key = keys_.take()) {
    idle_.activity(now_us_);
    return key;
  }
  idle_.emptyPoll(now_us_);
  return std::nullopt;
}

std::uint16_t GameTimeRun::buttons() {
  beginPoll();
  idle_.emptyPoll(now_us_);
  return buttons_.poll();
}

ClockReading GameTimeRun::clock() {
  beginPoll();
  const ClockReading reading = timeOfDayAfter(startTime_, now_us_);
  idle_.emptyPoll(now_us_);
  return reading;
}

void GameTimeRun::letPass(std::chrono::microseconds span) {
  throwIfClosing();
  if (span.count() <= 0) return;
  advanceTo(saturatingAdd(now_us_, static_cast<std::uint64_t>(span.count())));
  idle_.activity(now_us_);
  throwIfClosing();
}

void GameTimeRun::present(const Frame& frame) {
  if (frame.indices.size() != page_.size()) return;
  palette_ = frame.palette;
  for (const PageRect& area : frame.changed.rects()) {
    for (int y = area.y; y < area.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * Frame::width + static_cast<std::size_t>(area.x);
      std::copy_n(frame.indices.begin() + static_cast<std::ptrdiff_t>(start), area.width,
                  page_.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
}

void GameTimeRun::attachAudio(AudioSource& source) {
  audio_ = &source;
  sampleBuffer_.assign(sampleChunk, 0);
}

void GameTimeRun::detachAudio() {
  bringSoundUp();
  audio_ = nullptr;
}

void GameTimeRun::holdAudio() { bringSoundUp(); }

void GameTimeRun::awaitAudio() {
  throwIfClosing();
  if (audio_ != nullptr) advanceTo(audio_clock::afterNextTick(now_us_, audio_->tickLength()));
  bringSoundUp();
  idle_.activity(now_us_);
  throwIfClosing();
}

void GameTimeRun::enterStep(std::string_view step, std::string_view detail) {
  writeLine(trace_, step, detail);
  writeLine(digests_, step, pageDigest(page_, palette_));
  idle_.activity(now_us_);
  if (schedule_.enterStep(step, now_us_)) {
    while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
  }
}

void GameTimeRun::recordEvent(std::string_view kind, std::string_view detail) {
  writeLine(trace_, kind, detail);
  idle_.activity(now_us_);
}

void GameTimeRun::throwIfClosing() {
  if (!closePending_) return;
  closePending_ = false;
  idle_.activity(now_us_);
  throw CloseRequested{};
}

ResumeState GameTimeRun::resumeState() const {
  ResumeState state;
  state.now_us = now_us_;
  state.nextEvent = schedule_.nextIndex();
  state.previousEvent_us = schedule_.previous_us();
  state.nextDue_us = schedule_.due_us();
  state.waitingKeys.assign(keys_.begin(), keys_.end());
  state.buttons = buttons_.held();
  return state;
}

void GameTimeRun::beginPoll() {
  throwIfClosing();
  const std::uint64_t step = idle_.isIdle(now_us_) ? IdleRule::idleStep_us : pollStep_us;
  advanceTo(saturatingAdd(now_us_, step));
  throwIfClosing();
}

void GameTimeRun::advanceTo(std::uint64_t target_us) {
  takeLiveInput();
  while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
  while (!closePending_ && schedule_.due_us() && *schedule_.due_us() <= target_us) {
    now_us_ = std::max(now_us_, *schedule_.due_us());
    while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
  }
  if (!closePending_) now_us_ = std::max(now_us_, target_us);
  bringSoundUp();
  if (hooks_.pace) hooks_.pace(now_us_);
}

void GameTimeRun::takeLiveInput() {
  live_.clear();
  if (hooks_.takeLive) hooks_.takeLive(live_);
  if (live_.empty()) return;
  if (mode_ == Mode::replay) {
    // Watching: Esc or closing the window stops it; nothing else counts.
    for (const LiveEvent& event : live_) {
      const bool esc = event.kind == LiveEvent::Kind::key && parseKeyName("Esc") == event.key;
      if (event.kind == LiveEvent::Kind::close || esc) closePending_ = true;
    }
    return;
  }
  // The stretch of time about to pass begins with this input: a replay,
  // which fires an event within the call that crosses its time, takes it at
  // the same point of the program.
  now_us_ = saturatingAdd(now_us_, 1);
  for (const LiveEvent& event : live_) {
    ScriptEvent fired;
    switch (event.kind) {
      case LiveEvent::Kind::key:
        fired.action = ScriptAction::key;
        fired.keys.push_back(event.key);
        break;
      case LiveEvent::Kind::buttons:
        fired.action = ScriptAction::mouse;
        fired.buttons = event.buttons;
        break;
      case LiveEvent::Kind::close: fired.action = ScriptAction::close; break;
    }
    fire(fired);
  }
}

void GameTimeRun::fire(const ScriptEvent& event) {
  idle_.activity(now_us_);
  const bool live = mode_ == Mode::live;
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) {
        keys_.push(key);
        if (live && recorder_ != nullptr) recorder_->key(now_us_, key);
      }
      break;
    case ScriptAction::mouse:
      buttons_.set(event.buttons);
      if (live && recorder_ != nullptr) recorder_->mouse(now_us_, event.buttons);
      break;
    case ScriptAction::snapshot: break;  // the headless host's alone
    case ScriptAction::close:
      closePending_ = true;
      if (live && recorder_ != nullptr) recorder_->close(now_us_);
      break;
  }
}

void GameTimeRun::bringSoundUp() {
  if (audio_ == nullptr) return;
  const std::uint64_t target = audio_clock::samplesAt(now_us_) - firstSample_;
  while (samplesDone_ < target) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sampleChunk, target - samplesDone_));
    const std::span<std::int16_t> out(sampleBuffer_.data(), count);
    audio_->render(out);
    if (hooks_.play) hooks_.play(out);
    samplesDone_ += count;
  }
}

void GameTimeRun::writeLine(std::FILE* file, std::string_view kind, std::string_view detail) {
  if (file == nullptr) return;
  std::fprintf(file, "%" PRIu64 "\t%.*s", now_us_ / microsPerMs, static_cast<int>(kind.size()), kind.data());
  if (!detail.empty()) std::fprintf(file, "\t%.*s", static_cast<int>(detail.size()), detail.data());
  std::fputc('\n', file);
}

}  // namespace host
