// SPDX-License-Identifier: MIT
#include "host/sdl/window_narration.h"

namespace host::sdl {

bool WindowNarration::open(const std::string& path, bool append, std::string& error) {
  if (!path.empty() && !log_.open(path, append, error)) return false;
  active_ = active_ || !path.empty();
  return true;
}

void WindowNarration::startSpeech(std::function<void(std::string_view)> warn) {
  std::lock_guard hold(mutex_);
  speech_ = std::make_unique<Speech>(std::move(warn));
  active_ = true;
}

void WindowNarration::narrate(std::string_view message, Urgency urgency) {
  if (!active_) return;
  std::lock_guard hold(mutex_);
  log_.write(message);
  // A hint (a die rolling) is stale once anything follows it.
  if (speech_) speech_->say(message, lastWasHint_);
  lastWasHint_ = urgency == Urgency::hint;
}

void WindowNarration::setStatus(const NarrationStatus& status) {
  prompt_.store(status.prompt);
  if (!active_) return;
  std::lock_guard hold(mutex_);
  log_.setStatus(status);
}

void WindowNarration::answer(NarrationQuery query) {
  if (!active_) return;
  std::lock_guard hold(mutex_);
  std::string text;
  switch (query) {
    case NarrationQuery::repeat: text = log_.repeatAnswer(); break;
    case NarrationQuery::where: text = log_.whereAnswer(); break;
    case NarrationQuery::keys:
      text = log_.keysAnswer();
      if (padConnected_) text.append(" ").append(padHelp(log_.status().prompt));
      break;
  }
  // Written as a message of its own, but not kept as the last one: repeating
  // twice says the game's last message twice.
  sayAside(text, true);
}

void WindowNarration::padConnection(std::string_view name, bool connected, bool anyConnected) {
  std::lock_guard hold(mutex_);
  padConnected_ = anyConnected;
  if (!active_) return;
  sayAside(
      std::string(connected ? "Game controller connected: " : "Game controller unplugged: ") + std::string(name) + ".",
      false);
}

void WindowNarration::sayAside(const std::string& text, bool interrupt) {
  const std::string last = log_.lastMessage();
  log_.write(text);
  log_.restoreLast(last);
  if (speech_) speech_->say(text, interrupt || lastWasHint_);
  lastWasHint_ = false;
}

bool WindowNarration::close(std::string& error) {
  speech_.reset();
  return log_.close(error);
}

}  // namespace host::sdl
