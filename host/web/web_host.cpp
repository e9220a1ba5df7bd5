// SPDX-License-Identifier: MIT
#include "host/web/web_host.h"

#include "host/virtual_time/page_digest.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "host/common/query_keys.h"
#include "host/web/page_calls.h"
#include "host/web/played_host.h"
#include "host/web/scripted_host.h"

namespace host::web {
namespace {

constexpr std::uint64_t usPerMs = 1000;
// The browser gets its turn at least this often (ms of wall time) while the
// program runs without waiting: a scripted run, or a played one behind time.
constexpr double longestRun_ms = 25;

std::uint32_t rgbaPixel(Rgb colour) {
  // Little-endian memory: R, G, B, A in that order.
  return 0xFF000000u | (std::uint32_t{colour.b} << 16) | (std::uint32_t{colour.g} << 8) | colour.r;
}

}  // namespace

std::unique_ptr<WebHost> makeWebHost(WebSetup setup) {
  std::unique_ptr<WebHost> made;
  if (setup.script && !setup.watch && !setup.continued) {
    made = std::make_unique<ScriptedWebHost>(std::move(setup));
  } else {
    made = std::make_unique<PlayedWebHost>(std::move(setup));
  }
  made->attachToPage();
  return made;
}

WebHost::WebHost(WebSetup setup, bool scripted)
    : setup_(std::move(setup)), speedText_(setup_.speedText), scripted_(scripted) {
  lastYield_ms_ = emscripten_get_now();
  indices_.assign(static_cast<std::size_t>(Frame::width) * Frame::height, 0);
  rgba_.assign(indices_.size() * 4, 0);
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
    programEnded();
    if (!ending.execProgram.empty()) {
      const auto next = programs_.find(ending.execProgram);
      if (next != programs_.end()) {
        // The hand-off: the next program starts at once, on the same page,
        // with the keys typed ahead still waiting.
        current = &next->second;
        programStarted();
        continue;
      }
      warn(ending.execProgram + ": this page holds no such program");
    }
    periwoxs_page_ended(ending.exitStatus);
    if (!playAgain()) return ending.exitStatus;
    current = &first;
    programStarted();
  }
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

void WebHost::traceLine(std::string_view kind, std::string_view detail) {
  std::string line = std::to_string(now_us() / usPerMs) + "\t" + std::string(kind);
  if (!detail.empty()) line += "\t" + std::string(detail);
  periwoxs_page_trace(line.c_str());
}

void WebHost::traceStep(std::string_view step, std::string_view detail) {
  traceLine(step, detail);
  const std::string digest =
      std::to_string(now_us() / usPerMs) + "\t" + std::string(step) + "\t" + pageDigest(indices_, palette_);
  periwoxs_page_digest(digest.c_str());
}

void WebHost::warn(std::string_view line) { periwoxs_page_warn(std::string(line).c_str()); }

// --- narration ---

void WebHost::narrate(std::string_view message, Urgency urgency) {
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
