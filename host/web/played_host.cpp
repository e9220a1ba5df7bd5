// SPDX-License-Identifier: MIT
#include "host/web/played_host.h"

#include <emscripten.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>

#include "host/virtual_time/audio_clock.h"
#include "host/web/page_calls.h"

namespace host::web {
namespace {

constexpr std::size_t sampleChunk = 4800;
// Idle polls wait 1 ms at first; after this long of nothing but empty polls
// longer (input ends the wait at once).
constexpr std::uint64_t longIdle_us = 200'000;
constexpr double longIdleWait_ms = 50;
// Empty polls in a row before a poll waits: as many as the headless host's
// 5 ms streak of 1 us polls holds.
constexpr std::uint64_t idleStreakPolls = IdleRule::streakLimit_us;
constexpr double hiddenIdleWait_ms = 250;
// How late a pass may come after the previous deadline and still count on
// from it: more than the 4 ms a chain of browser timers may oversleep.
constexpr double catchUpWindow_ms = 12;
// A wait for the sound with the audio device running ends at the device's
// next request for samples, or after this long.
constexpr double soundWait_ms = 10;
constexpr double soundWaitWithoutDevice_ms = 2;
// How long the sound waits for a device that starts again after a silence.
constexpr std::uint64_t deviceStartLimit_us = 300'000;
// A running device asks for samples every few ms; this long without a
// request, it counts as stopped.
constexpr std::uint64_t deviceSilentLimit_us = 150'000;

}  // namespace

PlayedWebHost::PlayedWebHost(WebSetup setup) : WebHost(std::move(setup), false) {
  start_ms_ = emscripten_get_now();
  sampleBuffer_.assign(sampleChunk, 0);
  activity();
}

std::uint64_t PlayedWebHost::now_us() const {
  return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - start_ms_) * 1000.0));
}

bool PlayedWebHost::playAgain() {
  periwoxs_page_await_play_again();
  keys_ = KeyBuffer<>{};
  buttons_ = ButtonLatch{};
  return true;
}

// --- input ---

void PlayedWebHost::typed(std::span<const BiosKey> strokes) {
  for (const BiosKey stroke : strokes) keys_.push(stroke);
  if (!strokes.empty()) periwoxs_page_input();
}

void PlayedWebHost::buttonDown(std::uint16_t bit) {
  if (bit == 0) return;
  buttons_.set(static_cast<std::uint16_t>(buttons_.held() | bit));
  periwoxs_page_input();
}

void PlayedWebHost::buttonUp(std::uint16_t bit) {
  buttons_.set(static_cast<std::uint16_t>(buttons_.held() & ~bit));
  periwoxs_page_input();
}

std::optional<BiosKey> PlayedWebHost::takeKey() {
  std::optional<BiosKey> key = keys_.take();
  if (!key) {
    emptyPoll();
    key = keys_.take();
    if (!key) return std::nullopt;
  }
  activity();
  return key;
}

MouseReading PlayedWebHost::mouse() {
  // A poll like any other (the desktop's too): it may wait a little once the
  // program only polls; a press during the wait is still in the reading.
  emptyPoll();
  return MouseReading{mouseX(), mouseY(), buttons_.poll()};
}

ClockReading PlayedWebHost::clock() {
  emptyPoll();
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ClockReading{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_usec / 10000)};
}

void PlayedWebHost::activity() {
  idle_.activity(now_us());
  emptyPolls_ = 0;
}

void PlayedWebHost::emptyPoll() {
  soundByClock();
  const std::uint64_t polled_us = now_us();
  std::uint64_t wait_us = idle_.emptyPoll(polled_us);
  // A bounded run of polls (the game drains the keyboard with a few thousand
  // reads) is not idleness however slowly it runs: the page waits only once
  // the streak is long in polls as well as in time, as it is in virtual time.
  if (++emptyPolls_ < idleStreakPolls) wait_us = 0;
  if (wait_us == 0) {
    maybeYield();
    return;
  }
  double wait_ms = static_cast<double>(wait_us) / 1000.0;
  if (idle_.idleFor_us(polled_us) >= longIdle_us) wait_ms = hidden() ? hiddenIdleWait_ms : longIdleWait_ms;
  wait(wait_ms, WakeOn::input);
}

// --- pacing ---

void PlayedWebHost::letPass(std::chrono::microseconds span) {
  const auto length_us = static_cast<std::uint64_t>(std::max<std::chrono::microseconds::rep>(span.count(), 0));
  soundByClock();
  // Consecutive calls count on from the previous deadline when they come
  // within the browser's timer granularity after it (a chain of timers wakes
  // no sooner than 4 ms), so a run of short passes keeps its pace exactly.
  const double now_ms = emscripten_get_now();
  const double start_ms =
      lastDeadline_ms_ && now_ms <= *lastDeadline_ms_ + catchUpWindow_ms ? *lastDeadline_ms_ : now_ms;
  lastDeadline_ms_ = start_ms + static_cast<double>(length_us) / 1000.0;
  const double wait_ms = *lastDeadline_ms_ - now_ms;
  if (wait_ms > 0) {
    wait(wait_ms, WakeOn::never);
  } else {
    maybeYield();
  }
  activity();
}

// --- sound ---

void PlayedWebHost::attachAudio(AudioSource& source) {
  audio_ = &source;
  samplesDone_ = 0;
  soundClockOffset_ = -static_cast<std::int64_t>(audio_clock::samplesAt(now_us()));
  source.setLog(nullptr);
}

void PlayedWebHost::holdAudio() {
  soundByClock();
  // A device paused through a long silence starts again for what comes.
  if (!audioRunning_ && !audioStarting_) periwoxs_page_sound_wanted();
}

void PlayedWebHost::awaitAudio() {
  activity();
  soundByClock();
  // The sound moves on when the device asks for samples (or, without one,
  // with the clock): the wait ends at the next request.
  wait(audioRunning_ ? soundWait_ms : soundWaitWithoutDevice_ms, WakeOn::sound);
}

void PlayedWebHost::soundByClock() {
  // Without a running device the sound keeps time by the wall clock, unheard.
  if (audio_ == nullptr) return;
  // A device that stopped asking (paused, or gone) hands the sound back to
  // the clock: the program must never wait on a sound that does not move.
  if (audioRunning_ && now_us() - lastDeviceRequest_us_ > deviceSilentLimit_us) audioDevice(Device::stopped);
  if (audioRunning_) return;
  // The sound waits for a device starting again, but not for long.
  if (audioStarting_ && now_us() - audioStartingSince_us_ < deviceStartLimit_us) return;
  if (audioStarting_) audioDevice(Device::stopped);
  const std::int64_t target = static_cast<std::int64_t>(audio_clock::samplesAt(now_us())) + soundClockOffset_;
  if (target <= static_cast<std::int64_t>(samplesDone_)) return;
  audio_->advance(static_cast<std::uint64_t>(target) - samplesDone_);
  samplesDone_ = static_cast<std::uint64_t>(target);
}

const std::int16_t* PlayedWebHost::renderForDevice(int count) {
  if (count <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(count);
  if (sampleBuffer_.size() < size) sampleBuffer_.resize(size);
  const std::span<std::int16_t> out(sampleBuffer_.data(), size);
  // The device asks: it runs, whatever the page said last.
  lastDeviceRequest_us_ = now_us();
  if (!audioRunning_) audioDevice(Device::running);
  if (audio_ == nullptr) {
    std::fill(out.begin(), out.end(), 0);
  } else {
    audio_->render(out);
    samplesDone_ += size;
  }
  periwoxs_page_sound_moved();
  return sampleBuffer_.data();
}

void PlayedWebHost::audioDevice(Device state) {
  if (state == Device::stopped && (audioRunning_ || audioStarting_)) {
    // From now on the clock keeps the sound going from where the device left it.
    soundClockOffset_ =
        static_cast<std::int64_t>(samplesDone_) - static_cast<std::int64_t>(audio_clock::samplesAt(now_us()));
  }
  if (state == Device::starting) soundByClock();  // up to now, then the sound waits for the device
  audioRunning_ = state == Device::running;
  audioStarting_ = state == Device::starting;
  if (audioStarting_) audioStartingSince_us_ = now_us();
  if (audioRunning_) lastDeviceRequest_us_ = now_us();
}

}  // namespace host::web
