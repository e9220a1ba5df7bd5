// SPDX-License-Identifier: MIT
#include "host/web/played_host.h"

#include <emscripten.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <utility>

#include "host/web/page_calls.h"

namespace host::web {
namespace {

constexpr double usPerMs = 1000;
// A run that fell this far behind the real time (the page was held up, or
// hidden) carries on from where it is instead of rushing to catch up.
constexpr double mostBehind_ms = 100;
// A program that has waited for a key alone this long lets the real time
// run ahead: its next poll waits for input, however long (an idle page
// runs no timer).
constexpr std::uint64_t longWait_us = 200'000;
// Sound is handed to the page at each wait (with the page time its first
// sample is due), and in between once this much has been made at once (a
// long pass): such a piece follows the one before it.
constexpr std::size_t longestSound = AudioSource::sampleRate;
constexpr double samplesPerMs = AudioSource::sampleRate / 1000.0;

ClockReading timeOfDayNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ClockReading{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_usec / 10000)};
}

}  // namespace

PlayedWebHost::PlayedWebHost(WebSetup setup) : WebHost(std::move(setup), false) {
  continuing_ = this->setup().continued;
  startRun(this->setup().watch);
}

void PlayedWebHost::narrate(std::string_view message, Urgency urgency) {
  // Nothing of a continued game is told until it is caught up with.
  if (!run_->catchingUp()) WebHost::narrate(message, urgency);
}

void PlayedWebHost::startRun(bool watch) {
  GameTimeRun::Hooks hooks;
  hooks.pace = [this](std::uint64_t now_us) { paceTo(now_us); };
  hooks.play = [this](std::span<const std::int16_t> samples, std::uint64_t) { play(samples); };
  // A continued game is shown, heard and paced from where it stopped.
  hooks.caughtUp = [this](std::uint64_t now_us) {
    zero_ms_ = emscripten_get_now() - static_cast<double>(now_us) / usPerMs;
    periwoxs_page_recording("", 4);
  };
  const bool continuing = std::exchange(continuing_, false);
  const bool recorded = watch || continuing;
  const ClockReading startTime = recorded ? setup().startTime : timeOfDayNow();
  run_ = std::make_unique<GameTimeRun>(watch        ? GameTimeRun::Mode::replay
                                       : continuing ? GameTimeRun::Mode::continued
                                                    : GameTimeRun::Mode::live,
                                       startTime, recorded ? *setup().script : std::vector<ScriptEvent>{},
                                       ResumeState{}, std::move(hooks));
  watching_ = watch;

  periwoxs_page_recording("", watch ? 2 : continuing ? 3 : 1);
  recorder_.reset();
  if (continuing) {
    // The recording goes on from the kept one.
    recorder_ = std::make_unique<Recorder>();
    recorder_->start(
        [](std::string_view text) {
          periwoxs_page_recording(std::string(text).c_str(), 0);
          return true;
        },
        nullptr);
  } else if (!watch) {
    RecordingHeader header;
    header.version = std::string(gameVersion());
    header.startTime = startTime;
    header.speed.status = FileStatus::ok;
    header.speed.bytes.assign(speedText().begin(), speedText().end());
    header.host = "page";
    recorder_ = std::make_unique<Recorder>();
    recorder_->openLines([](std::string_view text) { periwoxs_page_recording(std::string(text).c_str(), 0); }, header);
  }
  run_->setOutputs(recorder_.get(), nullptr, nullptr);

  inputWaiting_ = false;
  held_ = 0;
  sound_.clear();
  zero_ms_ = emscripten_get_now();
}

bool PlayedWebHost::playAgain() {
  // The recording holds the whole run: it ends here.
  if (recorder_) recorder_->end();
  flushSound(zero_ms_ + static_cast<double>(now_us()) / usPerMs);
  periwoxs_page_await_play_again();
  // After watching, a game of the player's own, with the page's SPEED.
  if (watching_) setSpeedText(setup().ownSpeedText);
  startRun(false);
  return true;
}

// --- the picture and the trace ---

void PlayedWebHost::present(const Frame& frame) {
  WebHost::present(frame);
  run_->present(frame);
}

void PlayedWebHost::enterStep(std::string_view step, std::string_view detail) {
  traceStep(step, detail);
  run_->enterStep(step, detail);
}

void PlayedWebHost::recordEvent(std::string_view kind, std::string_view detail) {
  traceLine(kind, detail);
  run_->recordEvent(kind, detail);
}

// --- input ---

void PlayedWebHost::typed(std::span<const BiosKey> strokes) {
  for (const BiosKey stroke : strokes) give(LiveEvent{LiveEvent::Kind::key, stroke, 0});
}

void PlayedWebHost::buttonDown(std::uint16_t bit) { holdButtons(static_cast<std::uint16_t>(held_ | bit)); }

void PlayedWebHost::buttonUp(std::uint16_t bit) { holdButtons(static_cast<std::uint16_t>(held_ & ~bit)); }

void PlayedWebHost::holdButtons(std::uint16_t held) {
  if (held == held_) return;
  held_ = held;
  give(LiveEvent{LiveEvent::Kind::buttons, BiosKey{}, held_});
}

void PlayedWebHost::give(const LiveEvent& event) {
  run_->input(event);
  inputWaiting_ = true;
  periwoxs_page_input();
}

// --- pacing ---

void PlayedWebHost::paceTo(std::uint64_t now_us) {
  // What came before is the run's now.
  inputWaiting_ = false;
  const double now_ms = emscripten_get_now();
  double due_ms = zero_ms_ + static_cast<double>(now_us) / usPerMs;
  if (now_ms > due_ms + mostBehind_ms) {
    zero_ms_ += now_ms - due_ms - mostBehind_ms;
    due_ms = now_ms - mostBehind_ms;
  }
  // The sound is made up to the game's time now: it ends when this stretch does.
  flushSound(due_ms);
  if (run_->awaitingInputOnlyFor_us() >= longWait_us) {
    // Nothing the program does shows the time go by until input comes: the
    // page waits for it, and the game's time carries on from the end of the
    // wait, neither behind nor ahead.
    wait(std::numeric_limits<double>::infinity(), WakeOn::input);
    zero_ms_ = emscripten_get_now() - static_cast<double>(now_us) / usPerMs;
    return;
  }
  // Within a millisecond of its time the run goes on (the browser's timers
  // count in whole ms); a wait that comes out late is made up by the next
  // ones, which find the run behind. Input ends the wait: the run takes it
  // at once and is a little ahead, which the next wait makes up. A hidden
  // page's timers are slowed down: its waits also end at the audio device's
  // reports, which still come every few ms while it plays.
  double left_ms = due_ms - now_ms;
  if (left_ms < 1) maybeYield();
  while (left_ms >= 1 && !inputWaiting_) {
    wait(left_ms, hidden() ? WakeOn::inputOrSound : WakeOn::input);
    left_ms = due_ms - emscripten_get_now();
  }
}

// --- sound ---

void PlayedWebHost::play(std::span<const std::int16_t> samples) {
  sound_.insert(sound_.end(), samples.begin(), samples.end());
  if (sound_.size() >= longestSound) flushSound(std::nullopt);
}

void PlayedWebHost::flushSound(std::optional<double> endDue_ms) {
  if (sound_.empty()) return;
  const double startDue_ms = endDue_ms ? *endDue_ms - static_cast<double>(sound_.size()) / samplesPerMs : -1;
  periwoxs_page_play(sound_.data(), static_cast<int>(sound_.size()), startDue_ms);
  sound_.clear();
}

}  // namespace host::web
