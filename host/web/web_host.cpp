// SPDX-License-Identifier: MIT
#include "host/web/web_host.h"

#include "host/virtual_time/page_digest.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "host/common/query_keys.h"
#include "host/timebase.h"
#include "host/web/page_calls.h"

namespace host::web {
namespace {

using timebase::microsPerMs;
// The browser gets its turn at least this often (ms of wall time) while the
// program runs without waiting: a test script's run, or a paced one behind time.
constexpr double longestRun_ms = 25;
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

std::uint32_t rgbaPixel(Rgb colour) {
  // Little-endian memory: R, G, B, A in that order.
  return 0xFF000000u | (std::uint32_t{colour.b} << 16) | (std::uint32_t{colour.g} << 8) | colour.r;
}

}  // namespace

std::unique_ptr<WebHost> makeWebHost(WebSetup setup) {
  auto made = std::make_unique<WebHost>(std::move(setup));
  made->attachToPage();
  return made;
}

WebHost::WebHost(WebSetup setup)
    : setup_(std::move(setup)),
      scripted_(setup_.script && !setup_.watch && !setup_.continued),
      speedText_(setup_.speedText) {
  lastYield_ms_ = emscripten_get_now();
  indices_.assign(static_cast<std::size_t>(Frame::width) * Frame::height, 0);
  rgba_.assign(indices_.size() * 4, 0);
  continuing_ = setup_.continued;
  startRun(setup_.script ? Source::script : Source::live);
}

void WebHost::attachToPage() {
  periwoxs_page_attach(this, scripted_ ? 1 : 0);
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
    run_->programEnded();
    if (!ending.execProgram.empty()) {
      const auto next = programs_.find(ending.execProgram);
      if (next != programs_.end()) {
        // The hand-off: the next program starts at once, on the same page,
        // with the keys typed ahead still waiting.
        current = &next->second;
        run_->programStarted();
        continue;
      }
      warn(ending.execProgram + ": this page holds no such program");
    }
    periwoxs_page_ended(ending.exitStatus);
    if (!playAgain()) return ending.exitStatus;
    current = &first;
    run_->programStarted();
  }
}

void WebHost::startRun(Source source) {
  // The page's kept game, the first run only: caught up with, then played.
  const bool continuing = std::exchange(continuing_, false);
  const bool live = source == Source::live;
  watching_ = !live && !scripted_ && !continuing;
  GameTimeRun::Hooks hooks;
  if (scripted_) {
    // A test script's run goes as fast as the page goes, and keeps every
    // sample as it is made.
    hooks.pace = [this](std::uint64_t) { maybeYield(); };
    hooks.play = [](std::span<const std::int16_t> samples, std::uint64_t) {
      periwoxs_page_feed(samples.data(), static_cast<int>(samples.size()));
    };
  } else {
    hooks.pace = [this](std::uint64_t now_us) { paceTo(now_us); };
    hooks.play = [this](std::span<const std::int16_t> samples, std::uint64_t) { play(samples); };
  }
  hooks.snapshot = [this](const std::string& name) {
    // The canvas shows the last frame at once, and the page keeps it.
    drawPending();
    periwoxs_page_snapshot(name.c_str());
  };
  hooks.tell = [this](std::string_view line) { warn(line); };
  // A continued game is shown, heard and paced from where it stopped.
  hooks.caughtUp = [this](std::uint64_t now_us) {
    zero_ms_ = emscripten_get_now() - static_cast<double>(now_us) / microsPerMs;
    periwoxs_page_recording("", 4);
  };
  GameTimeRun::Mode mode = GameTimeRun::Mode::live;
  if (!live) mode = scripted_ ? GameTimeRun::Mode::scripted : GameTimeRun::Mode::replay;
  if (continuing) mode = GameTimeRun::Mode::continued;
  const ClockReading startTime = live ? timeOfDayNow() : setup_.startTime;
  run_ = std::make_unique<GameTimeRun>(mode, startTime, live ? std::vector<ScriptEvent>{} : *setup_.script,
                                       ResumeState{}, std::move(hooks), live ? "recording" : setup_.scriptName);

  periwoxs_page_recording("", live ? 1 : continuing ? 3 : 2);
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
  } else if (live) {
    RecordingHeader header;
    header.version = std::string(gameVersion());
    header.startTime = startTime;
    header.speed.status = FileStatus::ok;
    header.speed.bytes.assign(speedText_.begin(), speedText_.end());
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

bool WebHost::playAgain() {
  // A test script's run ends with its script.
  if (scripted_) return false;
  // The recording holds the whole run: it ends here.
  if (recorder_) recorder_->end();
  flushSound(zero_ms_ + static_cast<double>(run_->now_us()) / microsPerMs);
  periwoxs_page_await_play_again();
  // After watching, a game of the player's own, with the page's SPEED.
  if (watching_) speedText_ = setup_.ownSpeedText;
  startRun(Source::live);
  return true;
}

void WebHost::wait(double wait_ms, WakeOn wakeOn) {
  periwoxs_page_wait(wait_ms, static_cast<int>(wakeOn));
  lastYield_ms_ = emscripten_get_now();
}

void WebHost::maybeYield() {
  if (emscripten_get_now() - lastYield_ms_ >= longestRun_ms) wait(0, WakeOn::never);
}

// --- the picture ---

void WebHost::present(const Frame& frame) {
  run_->present(frame);
  constexpr std::size_t pixelCount = static_cast<std::size_t>(Frame::width) * Frame::height;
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

// The page's snapshots are pictures read back from the canvas.
void WebHost::recordTextCells(std::span<const std::uint16_t>) {}

// --- input ---

void WebHost::keyDown(std::string_view key, std::string_view code, DomModifiers modifiers, bool& consumed) {
  consumed = false;
  if (isBrowserShortcut(key, modifiers)) return;
  // While narrating the query keys are the page's: the game never sees them.
  const bool plain = !modifiers.shift && !modifiers.ctrl && !modifiers.alt && !modifiers.meta;
  if (plain && queryKey(functionKeyNumber(key))) {
    consumed = true;
    return;
  }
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
  typed(strokes);
}

void WebHost::padButton(int index, bool down) {
  if (index < 0 || index >= standardPadButtons) return;
  std::uint16_t& held = padHeldBits_[static_cast<std::size_t>(index)];
  if (!down) {
    // Lets go of what this button held, whatever is asked now.
    if (held != 0) buttonUp(std::exchange(held, 0));
    return;
  }
  const PadAction action = padAction(standardPadButton(index), prompt_, narrating_);
  switch (action.kind) {
    case PadAction::Kind::none: break;
    case PadAction::Kind::key: typeKey(action.key); break;
    case PadAction::Kind::mouseButton:
      held = action.mouseBit;
      buttonDown(action.mouseBit);
      break;
    case PadAction::Kind::query: answer(action.query); break;
  }
}

bool WebHost::queryKey(int functionKey) {
  const std::optional<NarrationQuery> query = narrating_ ? queryOfFunctionKey(functionKey) : std::nullopt;
  if (query) answer(*query);
  return query.has_value();
}

void WebHost::answer(NarrationQuery query) { periwoxs_page_narrate(queryAnswer(narration_, query).c_str(), 2); }

void WebHost::typed(std::span<const BiosKey> strokes) {
  for (const BiosKey stroke : strokes) give(LiveEvent{LiveEvent::Kind::key, stroke, 0});
}

void WebHost::holdButtons(std::uint16_t held) {
  if (held == held_) return;
  held_ = held;
  give(LiveEvent{LiveEvent::Kind::buttons, BiosKey{}, held_});
}

void WebHost::give(const LiveEvent& event) {
  // (A test script's run takes none of it.)
  run_->input(event);
  inputWaiting_ = true;
  periwoxs_page_input();
}

// --- pacing and sound ---

void WebHost::paceTo(std::uint64_t now_us) {
  // What came before is the run's now.
  inputWaiting_ = false;
  const double now_ms = emscripten_get_now();
  double due_ms = zero_ms_ + static_cast<double>(now_us) / microsPerMs;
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
    zero_ms_ = emscripten_get_now() - static_cast<double>(now_us) / microsPerMs;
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
    wait(left_ms, hidden_ ? WakeOn::inputOrSound : WakeOn::input);
    left_ms = due_ms - emscripten_get_now();
  }
}

void WebHost::play(std::span<const std::int16_t> samples) {
  sound_.insert(sound_.end(), samples.begin(), samples.end());
  if (sound_.size() >= longestSound) flushSound(std::nullopt);
}

void WebHost::flushSound(std::optional<double> endDue_ms) {
  if (sound_.empty()) return;
  const double startDue_ms = endDue_ms ? *endDue_ms - static_cast<double>(sound_.size()) / samplesPerMs : -1;
  periwoxs_page_play(sound_.data(), static_cast<int>(sound_.size()), startDue_ms);
  sound_.clear();
}

void WebHost::pointerAt(int x, int y) {
  mouseX_ = static_cast<std::int16_t>(std::clamp(x, 0, Frame::width - 1));
  mouseY_ = static_cast<std::int16_t>(std::clamp(y, 0, Frame::height - 1));
}

// --- files ---

FileStatus WebHost::readFile(std::string_view name, const FilePieces& take) {
  // The page's files are short texts, handed over in one piece.
  std::string_view contents;
  if (name == "SPEED") {
    contents = speedText_;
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

// --- messages ---

void WebHost::enterStep(std::string_view step, std::string_view detail) {
  traceStep(step, detail);
  run_->enterStep(step, detail);
}

void WebHost::recordEvent(std::string_view kind, std::string_view detail) {
  traceLine(kind, detail);
  run_->recordEvent(kind, detail);
}

void WebHost::traceLine(std::string_view kind, std::string_view detail) {
  std::string line = std::to_string(run_->now_us() / microsPerMs) + "\t" + std::string(kind);
  if (!detail.empty()) line += "\t" + std::string(detail);
  periwoxs_page_trace(line.c_str());
}

void WebHost::traceStep(std::string_view step, std::string_view detail) {
  traceLine(step, detail);
  const std::string digest =
      std::to_string(run_->now_us() / microsPerMs) + "\t" + std::string(step) + "\t" + pageDigest(indices_, palette_);
  periwoxs_page_digest(digest.c_str());
}

void WebHost::warn(std::string_view line) { periwoxs_page_warn(std::string(line).c_str()); }

// --- narration ---

void WebHost::narrate(std::string_view message, Urgency urgency) {
  // Nothing of a continued game is told until it is caught up with.
  if (run_->catchingUp()) return;
  narration_.restoreLast(std::string(message));  // kept for the query keys; the page writes no file
  periwoxs_page_narrate(std::string(message).c_str(), urgency == Urgency::hint ? 1 : 0);
}

void WebHost::narrationStatus(const NarrationStatus& status) {
  gameStatus_ = status;
  prompt_ = status.prompt;
  showStatus();
}

void WebHost::setNarrating(bool on) {
  narrating_ = on;
  showStatus();
}

void WebHost::setPadConnected(bool connected) {
  if (connected == padConnected_) return;
  padConnected_ = connected;
  showStatus();
}

// The game's status, with what the pad's buttons do while narrating with one.
void WebHost::showStatus() {
  NarrationStatus shown = gameStatus_;
  if (narrating_ && padConnected_) shown.keys += " " + padHelp(shown.prompt);
  narration_.setStatus(shown);
  periwoxs_page_status(shown.where.c_str(), shown.keys.c_str(), static_cast<int>(shown.prompt),
                       std::string(queryKeysHelp).c_str());
}

}  // namespace host::web
