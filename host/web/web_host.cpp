// SPDX-License-Identifier: MIT
#include "host/web/web_host.h"

#include "host/virtual_time/page_digest.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/time.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "host/virtual_time/audio_clock.h"
#include "host/web/page_calls.h"

namespace host::web {
namespace {

constexpr std::uint64_t microsPerMs = 1000;
constexpr std::uint64_t pollStep_us = 1;
constexpr std::uint64_t idleEnd_us = 10ull * 60 * 1000 * 1000;
constexpr std::size_t sampleChunk = 4800;
constexpr std::uint64_t centisecondsPerDay = 24ull * 60 * 60 * 100;
// The browser gets its turn at least this often (ms of wall time) while the
// program runs without waiting: a scripted run, or a played one behind time.
constexpr double longestRunMs = 25;
// Idle polls of a played run wait 1 ms at first; after this long of nothing
// but empty polls longer (input ends the wait at once).
constexpr std::uint64_t longIdle_us = 200'000;
constexpr double longIdleWaitMs = 50;
// Empty polls in a row before a played run's poll waits: as many as the
// headless host's 5 ms streak of 1 us polls holds.
constexpr std::uint64_t idleStreakPolls = IdleRule::streakLimit_us;
constexpr double hiddenIdleWaitMs = 250;
// How late a pass may come after the previous deadline and still count on
// from it: more than the 4 ms a chain of browser timers may oversleep.
constexpr double catchUpWindowMs = 12;
// A wait for the sound with the audio device running ends at the device's
// next request for samples, or after this long.
constexpr double soundWaitMs = 10;
constexpr double soundWaitWithoutDeviceMs = 2;
// How long the sound waits for a device that starts again after a silence.
constexpr std::uint64_t deviceStartLimit_us = 300'000;
// A running device asks for samples every few ms; this long without a
// request, it counts as stopped.
constexpr std::uint64_t deviceSilentLimit_us = 150'000;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The schedule of a played run, which has no script.
const std::vector<ScriptEvent> noEvents;

std::uint32_t rgbaPixel(Rgb colour) {
  // Little-endian memory: R, G, B, A in that order.
  return 0xFF000000u | (std::uint32_t{colour.b} << 16) | (std::uint32_t{colour.g} << 8) | colour.r;
}

}  // namespace

WebHost::WebHost(WebSetup setup) : setup_(std::move(setup)), schedule_(setup_.script ? *setup_.script : noEvents) {
  startMs_ = emscripten_get_now();
  lastYieldMs_ = startMs_;
  indices_.assign(static_cast<std::size_t>(Frame::width) * Frame::height, 0);
  rgba_.assign(indices_.size() * 4, 0);
  sampleBuffer_.assign(sampleChunk, 0);
  activity();
  periwoxs_page_attach(this, scripted() ? 1 : 0);
  listenToPage(*this);
}

WebHost::~WebHost() {
  // The page's events must find no host that is gone.
  emscripten_html5_remove_all_event_listeners();
  periwoxs_page_attach(nullptr, 0);
}

void WebHost::addProgram(std::string name, Program program) { programs_.emplace(std::move(name), std::move(program)); }

// --- the run ---

int WebHost::run(const Program& first) {
  if (!setup_.note.empty()) warn(setup_.note);
  const Program* current = &first;
  for (;;) {
    const Ending ending = runGuarded(*current);
    audio_ = nullptr;
    if (!ending.execProgram.empty()) {
      const auto next = programs_.find(ending.execProgram);
      if (next != programs_.end()) {
        // The hand-off: the next program starts at once, on the same page,
        // with the keys typed ahead still waiting.
        current = &next->second;
        activity();
        continue;
      }
      warn(ending.execProgram + ": this page holds no such program");
    }
    periwoxs_page_ended(ending.exitStatus);
    if (scripted()) return ending.exitStatus;
    periwoxs_page_await_play_again();
    keys_ = KeyBuffer<>{};
    buttons_ = ButtonLatch{};
    current = &first;
    activity();
  }
}

std::uint64_t WebHost::now_us() const {
  if (scripted()) return virtualNow_us_;
  return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - startMs_) * 1000.0));
}

void WebHost::wait(double ms, bool wakeOnInput) {
  periwoxs_page_wait(ms, wakeOnInput ? 1 : 0);
  lastYieldMs_ = emscripten_get_now();
}

void WebHost::maybeYield() {
  if (emscripten_get_now() - lastYieldMs_ >= longestRunMs) wait(0, false);
}

// --- the picture ---

void WebHost::present(const Frame& frame) {
  constexpr std::size_t pixelCount = static_cast<std::size_t>(Frame::width) * Frame::height;
  if (scripted()) activity();
  if (frame.indices.size() != pixelCount) return;
  PageRect changed{0, 0, Frame::width, Frame::height};
  if (havePicture_ && palette_ == frame.palette) {
    // Only the part the console says it drew on is drawn again.
    if (frame.changed.empty()) return;
    changed = frame.changed.bounds();
  }
  for (int y = changed.y; y < changed.bottom(); ++y) {
    const auto from = static_cast<std::ptrdiff_t>(y) * Frame::width + changed.x;
    std::copy(frame.indices.begin() + from, frame.indices.begin() + from + changed.width, indices_.begin() + from);
  }
  palette_ = frame.palette;
  if (!havePicture_) periwoxs_page_first_picture();
  havePicture_ = true;
  dirty_ = unite(dirty_, changed);
  requestDraw();
}

void WebHost::requestDraw() {
  // A hidden page draws nothing: the rows wait until it is shown again.
  if (drawRequested_ || hidden_) return;
  drawRequested_ = true;
  emscripten_request_animation_frame(
      [](double, void* self) -> EM_BOOL {
        static_cast<WebHost*>(self)->drawPending();
        return EM_FALSE;
      },
      this);
}

void WebHost::drawPending() {
  drawRequested_ = false;
  if (dirty_.empty()) return;
  drawRect(dirty_);
  dirty_ = PageRect{};
}

void WebHost::drawRect(const PageRect& rect) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = rgbaPixel(palette_[i]);
  auto* out = reinterpret_cast<std::uint32_t*>(rgba_.data());
  for (int y = rect.y; y < rect.bottom(); ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * Frame::width + static_cast<std::size_t>(rect.x);
    for (std::size_t i = from; i < from + static_cast<std::size_t>(rect.width); ++i) {
      out[i] = colours[indices_[i] & 0x0F];
    }
  }
  periwoxs_page_draw(rgba_.data(), rect.x, rect.y, rect.width, rect.height);
}

void WebHost::visibilityChanged(bool hidden) {
  hidden_ = hidden;
  if (!hidden_) requestDraw();
}

// --- input ---

void WebHost::inputArrived() {
  if (!scripted()) periwoxs_page_input();
}

void WebHost::pushKey(BiosKey key) { keys_.push(key); }

void WebHost::keyDown(std::string_view key, std::string_view code, DomModifiers modifiers, bool& consumed) {
  consumed = false;
  if (isBrowserShortcut(key, modifiers)) return;
  const KeyPress press = domKeyPress(key, code, modifiers);
  std::vector<BiosKey> strokes;
  if (const std::optional<BiosKey> stroke = keyboard_.keyDown(press)) {
    strokes.push_back(*stroke);
  } else if (const std::string_view text = domTypedText(key); !text.empty()) {
    strokes = keyboard_.typed(text);
  }
  // Keys with a name are the game's even when they type nothing (Tab,
  // Backspace, F1 would otherwise move the page or its focus).
  consumed = press.named.has_value() || !strokes.empty();
  if (scripted()) return;  // a scripted run takes its keys from the script
  for (const BiosKey stroke : strokes) pushKey(stroke);
  if (!strokes.empty()) inputArrived();
}

void WebHost::typeKey(BiosKey key) {
  if (scripted()) return;
  pushKey(key);
  inputArrived();
}

void WebHost::buttonDown(std::uint16_t bit) {
  if (scripted() || bit == 0) return;
  buttons_.set(static_cast<std::uint16_t>(buttons_.held() | bit));
  inputArrived();
}

void WebHost::buttonUp(std::uint16_t bit) {
  if (scripted()) return;
  buttons_.set(static_cast<std::uint16_t>(buttons_.held() & ~bit));
  inputArrived();
}

void WebHost::pointerAt(int x, int y) {
  mouseX_ = static_cast<std::int16_t>(std::clamp(x, 0, Frame::width - 1));
  mouseY_ = static_cast<std::int16_t>(std::clamp(y, 0, Frame::height - 1));
}

std::optional<BiosKey> WebHost::takeKey() {
  if (scripted()) {
    beginPoll();
    if (const std::optional<BiosKey> key = keys_.take()) {
      activity();
      return key;
    }
    endEmptyPoll();
    return std::nullopt;
  }
  std::optional<BiosKey> key = keys_.take();
  if (!key) {
    emptyPollPlayed();
    key = keys_.take();
    if (!key) return std::nullopt;
  }
  activity();
  return key;
}

MouseReading WebHost::mouse() {
  if (scripted()) {
    beginPoll();
    endEmptyPoll();
    return MouseReading{0, 0, buttons_.poll()};
  }
  // A poll like any other (the desktop's too): it may wait a little once the
  // program only polls; a press during the wait is still in the reading.
  emptyPollPlayed();
  return MouseReading{mouseX_, mouseY_, buttons_.poll()};
}

ClockReading WebHost::clock() {
  if (scripted()) {
    beginPoll();
    const ClockReading& start = setup_.startTime;
    const std::uint64_t startCentiseconds =
        ((static_cast<std::uint64_t>(start.hours) * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
    const std::uint64_t centiseconds = (startCentiseconds + virtualNow_us_ / 10000) % centisecondsPerDay;
    ClockReading reading;
    reading.hundredths = static_cast<int>(centiseconds % 100);
    reading.seconds = static_cast<int>(centiseconds / 100 % 60);
    reading.minutes = static_cast<int>(centiseconds / 6000 % 60);
    reading.hours = static_cast<int>(centiseconds / 360000);
    endEmptyPoll();
    return reading;
  }
  emptyPollPlayed();
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ClockReading{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_usec / 10000)};
}

void WebHost::activity() {
  idle_.activity(now_us());
  emptyPolls_ = 0;
}

void WebHost::emptyPollPlayed() {
  soundByClock();
  const std::uint64_t now = now_us();
  std::uint64_t wait_us = idle_.emptyPoll(now);
  // A bounded run of polls (the game drains the keyboard with a few thousand
  // reads) is not idleness however slowly it runs: the page waits only once
  // the streak is long in polls as well as in time, as it is in virtual time.
  if (++emptyPolls_ < idleStreakPolls) wait_us = 0;
  if (wait_us == 0) {
    maybeYield();
    return;
  }
  double waitMs = static_cast<double>(wait_us) / 1000.0;
  if (idle_.idleFor_us(now) >= longIdle_us) waitMs = hidden_ ? hiddenIdleWaitMs : longIdleWaitMs;
  wait(waitMs, true);
}

// --- pacing ---

void WebHost::letPass(std::chrono::microseconds span) {
  const auto length = static_cast<std::uint64_t>(std::max<std::chrono::microseconds::rep>(span.count(), 0));
  if (scripted()) {
    throwIfClosing();
    advanceTo(saturatingAdd(virtualNow_us_, length));
    activity();
    throwIfClosing();
    maybeYield();
    return;
  }
  soundByClock();
  // Consecutive calls count on from the previous deadline when they come
  // within the browser's timer granularity after it (a chain of timers wakes
  // no sooner than 4 ms), so a run of short passes keeps its pace exactly.
  const double now = emscripten_get_now();
  const double start = lastDeadlineMs_ && now <= *lastDeadlineMs_ + catchUpWindowMs ? *lastDeadlineMs_ : now;
  lastDeadlineMs_ = start + static_cast<double>(length) / 1000.0;
  const double ms = *lastDeadlineMs_ - now;
  if (ms > 0) {
    wait(ms, false);
  } else {
    maybeYield();
  }
  activity();
}

// --- files ---

FileStatus WebHost::readFile(std::string_view name, const FilePieces& take) {
  // The page's files are short texts, handed over in one piece.
  std::string_view contents;
  if (name == "SPEED") {
    contents = setup_.speedText;
  } else if (programs_.find(name) != programs_.end()) {
    // The companion is part of the page: it opens, and a hand-off runs it.
    contents = "part of this page";
  } else {
    return FileStatus::notFound;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
  if (!contents.empty()) take(std::span<const std::uint8_t>(bytes, contents.size()));
  return FileStatus::ok;
}

// --- sound ---

void WebHost::attachAudio(AudioSource& source) {
  audio_ = &source;
  samplesDone_ = 0;
  firstSample_ = audio_clock::samplesAt(now_us());
  soundClockOffset_ = -static_cast<std::int64_t>(audio_clock::samplesAt(now_us()));
  source.setLog(nullptr);
}

void WebHost::detachAudio() {
  if (scripted()) bringSoundUp();
  audio_ = nullptr;
}

void WebHost::holdAudio() {
  if (scripted()) {
    bringSoundUp();
    return;
  }
  soundByClock();
  // A device paused through a long silence starts again for what comes.
  if (!audioRunning_ && !audioStarting_) periwoxs_page_sound_wanted();
}

void WebHost::awaitAudio() {
  if (scripted()) {
    throwIfClosing();
    if (audio_ != nullptr) advanceTo(audio_clock::afterNextTick(virtualNow_us_, audio_->tickLength()));
    bringSoundUp();
    activity();
    throwIfClosing();
    maybeYield();
    return;
  }
  activity();
  soundByClock();
  // The sound moves on when the device asks for samples (or, without one,
  // with the clock): the wait ends at the next request.
  periwoxs_page_wait(audioRunning_ ? soundWaitMs : soundWaitWithoutDeviceMs, 2);
  lastYieldMs_ = emscripten_get_now();
}

void WebHost::soundByClock() {
  // Without a running device the sound keeps time by the wall clock, unheard.
  if (audio_ == nullptr || scripted()) return;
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

const std::int16_t* WebHost::renderForDevice(int count) {
  if (scripted() || count <= 0) return nullptr;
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

void WebHost::audioDevice(Device state) {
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

void WebHost::bringSoundUp() {
  if (audio_ == nullptr) return;
  const std::uint64_t target = audio_clock::samplesAt(virtualNow_us_) - firstSample_;
  while (samplesDone_ < target) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sampleChunk, target - samplesDone_));
    const std::span<std::int16_t> out(sampleBuffer_.data(), count);
    audio_->render(out);
    feedSamples(out.data(), count);
    samplesDone_ += count;
  }
}

void WebHost::feedSamples(const std::int16_t* samples, std::size_t count) {
  periwoxs_page_feed(samples, static_cast<int>(count));
}

// --- messages ---

void WebHost::traceLine(std::string_view kind, std::string_view detail) {
  // The page keeps the trace (a test reads it), in ms since the start.
  std::string line = std::to_string(now_us() / microsPerMs) + "\t" + std::string(kind);
  if (!detail.empty()) line += "\t" + std::string(detail);
  periwoxs_page_trace(line.c_str());
  if (scripted()) activity();
}

void WebHost::recordEvent(std::string_view kind, std::string_view detail) { traceLine(kind, detail); }

// The page's snapshots are pictures read back from the canvas.
void WebHost::recordTextCells(std::span<const std::uint16_t>) {}

void WebHost::enterStep(std::string_view step, std::string_view detail) {
  traceLine(step, detail);
  if (!scripted()) return;
  const std::string digest =
      std::to_string(now_us() / microsPerMs) + "\t" + std::string(step) + "\t" + pageDigest(indices_, palette_);
  periwoxs_page_digest(digest.c_str());
  // An event timed from the entry into this step now knows its time.
  if (schedule_.enterStep(step, virtualNow_us_)) fireDueEvents();
}

void WebHost::warn(std::string_view line) { periwoxs_page_warn(std::string(line).c_str()); }

// --- scripted runs: virtual time as on the headless host ---

void WebHost::beginPoll() {
  throwIfClosing();
  const std::uint64_t step = idle_.isIdle(virtualNow_us_) ? IdleRule::idleStep_us : pollStep_us;
  advanceTo(saturatingAdd(virtualNow_us_, step));
  throwIfClosing();
  maybeYield();
}

void WebHost::endEmptyPoll() {
  idle_.emptyPoll(virtualNow_us_);
  if (idle_.idleFor_us(virtualNow_us_) < idleEnd_us) return;
  if (!scriptUsedUp()) return;
  if (const ScriptEvent* stuck = schedule_.next()) {
    const ScriptEvent& event = *stuck;
    warn(setup_.scriptName + ":" + std::to_string(event.line) + ": the event never came due: no entry into " +
         event.time.step + " followed the previous event");
  }
  idle_.activity(virtualNow_us_);
  throw CloseRequested{};
}

void WebHost::throwIfClosing() {
  if (!closePending_) return;
  closePending_ = false;
  idle_.activity(virtualNow_us_);
  throw CloseRequested{};
}

bool WebHost::scriptUsedUp() const { return schedule_.usedUp(); }

void WebHost::advanceTo(std::uint64_t target_us) {
  fireDueEvents();
  while (!closePending_ && schedule_.due_us() && *schedule_.due_us() <= target_us) {
    virtualNow_us_ = std::max(virtualNow_us_, *schedule_.due_us());
    fireDueEvents();
  }
  if (!closePending_) virtualNow_us_ = std::max(virtualNow_us_, target_us);
}

void WebHost::fireDueEvents() {
  while (const ScriptEvent* event = schedule_.takeDue(virtualNow_us_)) fire(*event);
}

void WebHost::fire(const ScriptEvent& event) {
  idle_.activity(virtualNow_us_);
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) pushKey(key);
      break;
    case ScriptAction::mouse:
      // The script says which buttons are held from now on.
      buttons_.set(event.buttons);
      break;
    case ScriptAction::snapshot:
      // The canvas shows the last frame at once, and the page keeps it.
      drawPending();
      periwoxs_page_snapshot(event.name.c_str());
      break;
    case ScriptAction::close: closePending_ = true; break;
  }
}

}  // namespace host::web
