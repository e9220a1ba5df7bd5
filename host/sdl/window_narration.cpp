// SPDX-License-Identifier: MIT
#include "host/sdl/window_narration.h"

#include <cerrno>
#include <cstring>

#include "host/common/output_door.h"
#include "host/common/quoted.h"

namespace host::sdl {

bool WindowNarration::open(const std::string& path, bool append, std::string& error) {
  if (path.empty()) return true;
  // Written as the option table says (in place as it goes, so that a
  // reader who follows the file, tail -f, hears the game live).
  const bool opened = path == "-" ? file_.openStandardOutput(error)
                                  : file_.open(path, writingOf(Option::narration),
                                               append ? OutputFile::Mode::append : OutputFile::Mode::replace, error);
  if (!opened) return false;
  std::FILE* stream = file_.lineStream();
  if (stream == nullptr) {
    error = (path == "-" ? std::string("standard output") : printablePath(path)) + ": " + std::strerror(errno);
    file_.abandon();
    return false;
  }
  log_.useStream(stream, path);
  active_ = true;
  return true;
}

void WindowNarration::abandon() {
  std::string ignored;
  log_.close(ignored);
  file_.abandon();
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
  if (speech_) speech_->say(message, Speech::kindOf(urgency));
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
  sayAside(text, Speech::Kind::answer);
}

void WindowNarration::padConnection(std::string_view name, bool connected, bool anyConnected) {
  std::lock_guard hold(mutex_);
  padConnected_ = anyConnected;
  if (!active_) return;
  std::string told(connected ? "Game controller connected: " : "Game controller unplugged: ");
  sayAside(told.append(name).append("."), Speech::Kind::event);
}

void WindowNarration::sayAside(const std::string& text, Speech::Kind kind) {
  const std::string last = log_.lastMessage();
  log_.write(text);
  log_.restoreLast(last);
  if (speech_) speech_->say(text, kind);
}

bool WindowNarration::close(std::string& error) {
  speechWasUnavailable_ = speechUnavailable();
  speech_.reset();
  if (log_.readerGone()) {
    // Said when it went; nothing more to write.
    std::string ignored;
    log_.close(ignored);
    file_.keepOld();
    return true;
  }
  if (!log_.close(error)) {
    if (file_.isOpen()) {
      file_.keepOld();
      error = file_.failedWriteMessage();
    }
    return false;
  }
  return file_.commit(error);
}

}  // namespace host::sdl
