// SPDX-License-Identifier: MIT
#include "host/virtual_time/game_time_run.h"

#include <algorithm>
#include <string>

#include "host/common/pc_keys.h"
#include "host/timebase.h"
#include "host/virtual_time/audio_clock.h"
#include "host/virtual_time/page_digest.h"

namespace host {
namespace {

using timebase::microsPerMs;

VirtualRunSetup runSetup(ClockReading startTime, std::vector<ScriptEvent> events, const ResumeState& resume,
                         std::string scriptName) {
  VirtualRunSetup setup;
  setup.events = std::move(events);
  setup.scriptName = std::move(scriptName);
  setup.startTime = startTime;
  setup.resume = resume;
  return setup;
}

}  // namespace

GameTimeRun::GameTimeRun(Mode mode, ClockReading startTime, std::vector<ScriptEvent> events, const ResumeState& resume,
                         Hooks hooks, std::string scriptName)
    : mode_(mode),
      hooks_(std::move(hooks)),
      page_(static_cast<std::size_t>(Frame::width) * Frame::height, 0),
      run_(runSetup(startTime, std::move(events), resume, std::move(scriptName)), *this) {
  soundEnd_ = run_.soundMadeTo();
}

void GameTimeRun::programStarted() {
  run_.programStarted();
  // The new program's sound is counted from its start.
  soundEnd_ = run_.soundMadeTo();
}

void GameTimeRun::takeSamples(std::span<const std::int16_t> samples) {
  soundEnd_ += samples.size();
  hooks_.play(samples, audio_clock::timeOfSamples(soundEnd_));
}

void GameTimeRun::setOutputs(Recorder* recorder, LineOut trace, LineOut digests) {
  recorder_ = recorder;
  trace_ = std::move(trace);
  digests_ = std::move(digests);
}

std::optional<BiosKey> GameTimeRun::takeKey() { return run_.takeKey(); }

std::uint16_t GameTimeRun::buttons() { return run_.mouse().buttons; }

ClockReading GameTimeRun::clock() { return run_.clock(); }

void GameTimeRun::letPass(std::chrono::microseconds span) { run_.letPass(span); }

void GameTimeRun::present(const Frame& frame) {
  if (frame.indices.size() != page_.size()) return;
  run_.drew();
  // The page is kept only for the digests (a host that shows it keeps its own).
  if (!digests_) return;
  palette_ = frame.palette;
  for (const PageRect& area : frame.changed.rects()) {
    for (int y = area.y; y < area.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * Frame::width + static_cast<std::size_t>(area.x);
      std::copy_n(frame.indices.begin() + static_cast<std::ptrdiff_t>(start), area.width,
                  page_.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
}

void GameTimeRun::attachAudio(AudioSource& source) { run_.attachAudio(source); }

void GameTimeRun::detachAudio() { run_.detachAudio(); }

void GameTimeRun::holdAudio() { run_.bringSoundUp(); }

void GameTimeRun::awaitAudio() { run_.awaitAudio(); }

void GameTimeRun::enterStep(std::string_view step, std::string_view detail) {
  writeLine(trace_, step, detail);
  if (digests_) writeLine(digests_, step, pageDigest(page_, palette_));
  run_.enterStep(step);
}

void GameTimeRun::recordEvent(std::string_view kind, std::string_view detail) {
  writeLine(trace_, kind, detail);
  run_.traced();
}

void GameTimeRun::fired(const ScriptEvent& event, std::uint64_t at_us) {
  // The recording keeps the input played live; a replay's is in it already,
  // and so are a continued game's own events (those have their line in it,
  // live input none).
  if (mode_ == Mode::replay || recorder_ == nullptr || event.line != 0) return;
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) recorder_->key(at_us, key);
      break;
    case ScriptAction::mouse: recorder_->mouse(at_us, event.buttons); break;
    case ScriptAction::close: recorder_->close(at_us); break;
    case ScriptAction::snapshot: break;
  }
}

void GameTimeRun::input(const LiveEvent& event) {
  // A script is the only input of a scripted run.
  if (mode_ == Mode::scripted) return;
  if (catchingUp()) {
    // Nothing is shown yet: a close stops the run, nothing else counts.
    if (event.kind == LiveEvent::Kind::close) stopWatching_ = true;
    return;
  }
  if (mode_ == Mode::replay) {
    // Watching: Esc or closing the window stops it; nothing else counts.
    const bool esc = event.kind == LiveEvent::Kind::key && parseKeyName("Esc") == event.key;
    if (event.kind == LiveEvent::Kind::close || esc) stopWatching_ = true;
    return;
  }
  ScriptEvent taken;
  switch (event.kind) {
    case LiveEvent::Kind::key:
      taken.action = ScriptAction::key;
      taken.keys.push_back(event.key);
      break;
    case LiveEvent::Kind::buttons:
      taken.action = ScriptAction::mouse;
      taken.buttons = event.buttons;
      break;
    case LiveEvent::Kind::close: taken.action = ScriptAction::close; break;
  }
  run_.takeInput(std::move(taken));
}

void GameTimeRun::advanced(std::uint64_t now_us) {
  run_.bringSoundUp();
  if (catchingUp()) {
    // (Moved on unheard: the sound handed over next follows from here.)
    soundEnd_ = run_.soundMadeTo();
    return;
  }
  if (mode_ == Mode::continued && !caughtUp_) {
    caughtUp_ = true;
    if (hooks_.caughtUp) hooks_.caughtUp(now_us);
  }
  if (hooks_.pace) hooks_.pace(now_us);
}

void GameTimeRun::stopping(std::uint64_t at_us) {
  // A continued game closed before it was shown stays one to continue: the
  // close is recorded as a live one is.
  if (mode_ == Mode::continued && recorder_ != nullptr) recorder_->close(at_us);
}

void GameTimeRun::writeLine(const LineOut& out, std::string_view kind, std::string_view detail) {
  if (!out) return;
  std::string line = std::to_string(run_.now_us() / microsPerMs);
  line += '\t';
  line += kind;
  if (!detail.empty()) {
    line += '\t';
    line += detail;
  }
  out(line);
}

}  // namespace host
