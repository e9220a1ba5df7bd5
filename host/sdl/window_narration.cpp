// SPDX-License-Identifier: MIT
#include "host/sdl/window_narration.h"

#include <cerrno>
#include <cstring>

#include "host/common/output_door.h"
#include "host/common/quoted.h"

namespace host::sdl {

// Game messages go into a text log and, once speech is started, are spoken as well; the player's
// questions are answered from the log or from what was last heard. Until open is given a path or
// startSpeech runs, narrate, answer and tell do nothing. The mutex guards the log, the speech and
// the pending announcement; writeAside takes no lock, so its callers hold it. Closing stops the
// speech first, then closes the log, then commits the file.
bool WindowNarration::waitsBefore(std::string_view step) {
  for (const std::string_view each : {"askPlayerCount", "player1Turn", "player2Turn", "computerTurn", "announceWinner",
                                      "gameOverPrompt", "handOff"}) {
    if (step == each) return true;
  }
  return false;
}

bool WindowNarration::open(const std::string& path, bool append, std::string& error) {
  // No path means no log was asked for: that is a success, but active_ stays as it was.
  if (path.empty()) return true;
  // Written as the option table says (in place as it goes, so that a
  // reader who follows the file, tail -f, hears the game live).
  const bool opened = path == "-" ? file_.openStandardOutput(error)
                                  : file_.open(path, writingOf(Option::narration),
                                               append ? OutputFile::Mode::append : OutputFile::Mode::replace, error);
  if (!opened) return false;
  std::FILE* stream = file_.lineStream();
  if (stream == nullptr) {
    // The message is built before the file is abandoned, while errno still tells of the failed
    // call.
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

void WindowNarration::startSpeech(std::function<void(std::string_view)> warn, Speech::Options options) {
  std::lock_guard hold(mutex_);
  if (speech_) return;
  speech_ = std::make_unique<Speech>(
      [this, warn = std::move(warn)](std::string_view line) {
        {
          // Runs when the speech has something to report and takes the mutex itself, so it must
          // not be called by a thread already holding it. The inner block releases the lock before
          // warn is called.
          std::lock_guard told(mutex_);
          writeAside(std::string(line));
        }
        if (warn) warn(line);
      },
      std::move(options));
  active_ = true;
}

void WindowNarration::stopSpeech() {
  std::unique_ptr<Speech> stopped;
  {
    std::lock_guard hold(mutex_);
    // Taken out under the lock, so other methods find no speech from here on, while the object
    // itself is destroyed later.
    stopped = std::move(speech_);
    // Kept so that speechUnavailable can still answer once the speech is gone.
    if (stopped) speechWasUnavailable_ = stopped->unavailable();
  }
  // (Outside the lock: the speech's thread may be telling of a failure.)
  stopped.reset();
}

bool WindowNarration::speaking() const {
  std::lock_guard hold(mutex_);
  return speech_ != nullptr;
}

void WindowNarration::narrate(std::string_view message, Urgency urgency) {
  if (!active_) return;
  std::lock_guard hold(mutex_);
  log_.write(message);
  if (speech_) speech_->say(message, Speech::kindOf(urgency));
  // Told once, straight after the first message, then cleared. It goes through writeAside, so the
  // log still holds the game's message as its last one.
  if (!announcement_.empty()) {
    writeAside(announcement_);
    if (speech_) speech_->say(announcement_, Speech::Kind::event);
    announcement_.clear();
  }
}

void WindowNarration::announceAfterFirst(std::string help) {
  std::lock_guard hold(mutex_);
  announcement_ = std::move(help);
}

void WindowNarration::setStatus(const NarrationStatus& status) {
  prompt_.store(status.prompt);
  std::lock_guard hold(mutex_);
  log_.setStatus(status);
}

void WindowNarration::answer(NarrationQuery query) {
  if (!active_) return;
  std::lock_guard hold(mutex_);
  std::string text;
  switch (query) {
    case NarrationQuery::repeat: {
      // What the player last heard; without speech, the last message.
      const std::string heard = speech_ ? speech_->lastHeard() : std::string();
      text = heard.empty() ? log_.repeatAnswer() : heard;
      break;
    }
    case NarrationQuery::where: text = log_.whereAnswer(); break;
    case NarrationQuery::ahead: text = log_.aheadAnswer(); break;
    case NarrationQuery::keys:
      text = log_.keysAnswer();
      if (padConnected_) text.append(" ").append(padHelp(log_.status().prompt));
      break;
  }
  // Written as a message of its own, but not kept as the last one: repeating
  // twice says the game's last message twice.
  writeAside(text);
  if (speech_) speech_->say(text, Speech::Kind::answer, query != NarrationQuery::repeat);
}

void WindowNarration::tell(std::string_view message) {
  if (!active_) return;
  std::lock_guard hold(mutex_);
  writeAside(std::string(message));
  if (speech_) speech_->say(message, Speech::Kind::answer);
}

void WindowNarration::padConnection(std::string_view name, bool connected, bool anyConnected) {
  {
    std::lock_guard hold(mutex_);
    // Set from anyConnected, not connected: with two controllers, unplugging one keeps the
    // controller help in the keys answer.
    padConnected_ = anyConnected;
  }
  std::string told(connected ? "Game controller connected: " : "Game controller unplugged: ");
  told.append(name).append(".");
  // Its help button is named when it comes.
  if (connected) told += " The left shoulder button tells what to press.";
  // Called after the block above has released the mutex, since tell locks it again.
  tell(told);
}

void WindowNarration::writeAside(const std::string& text) {
  // Writing makes the text the log's last message, so the earlier one is saved and put back: after
  // "A", an aside "B" is written, yet a repeat still gives "A".
  const std::string last = log_.lastMessage();
  log_.write(text);
  log_.restoreLast(last);
}

bool WindowNarration::speechBehind() const {
  std::lock_guard hold(mutex_);
  return speech_ && speech_->busy();
}

bool WindowNarration::speechUnavailable() const {
  std::lock_guard hold(mutex_);
  return speech_ ? speech_->unavailable() : speechWasUnavailable_;
}

bool WindowNarration::close(std::string& error) {
  // Before the lock is taken, because stopSpeech locks the mutex itself and the speech's thread
  // may need it to finish.
  stopSpeech();
  std::lock_guard hold(mutex_);
  if (log_.readerGone()) {
    // Said when it went; nothing more to write.
    std::string ignored;
    log_.close(ignored);
    file_.keepOld();
    return true;
  }
  if (!log_.close(error)) {
    // With the file still open, its own account of the failed write replaces the log's error.
    if (file_.isOpen()) {
      file_.keepOld();
      error = file_.failedWriteMessage();
    }
    return false;
  }
  // Reached only when the log closed without error, so a failed narration is not committed.
  return file_.commit(error);
}

}  // namespace host::sdl
