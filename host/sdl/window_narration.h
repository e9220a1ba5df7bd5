// SPDX-License-Identifier: MIT
// The window's narration: the game's messages written to a file or to
// standard output and spoken through the speech service, and the answers
// of the query keys (repeat the last message, where the tokens stand and
// whose turn it is, what can be pressed now).
//
// Threading: open and startSpeech before the run; narrate and setStatus on
// the program thread, answer and padConnection on the main thread, prompt
// on any.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/common/narration_log.h"
#include "host/common/output_file.h"
#include "host/common/pad_mapping.h"
#include "host/narration.h"
#include "host/sdl/speech.h"

namespace host::sdl {

class WindowNarration {
 public:
  // Opens the file (`path` empty: none; "-": standard output). On failure
  // returns false and sets `error`.
  bool open(const std::string& path, bool append, std::string& error);
  // Where the one line goes that says the narration's reader went away.
  void onReaderGone(std::function<void(const std::string&)> tell) {
    std::lock_guard hold(mutex_);
    log_.onReaderGone(std::move(tell));
  }
  // Speaks from now on; `warn` says once when speech is not there.
  void startSpeech(std::function<void(std::string_view)> warn);
  // Narrating: the query keys are the host's.
  bool active() const { return active_; }

  void narrate(std::string_view message, Urgency urgency);
  void setStatus(const NarrationStatus& status);
  Prompt prompt() const { return prompt_.load(); }
  // Says the answer at once, ahead of what waits to be said. While a game
  // controller is connected, "what can be pressed" names its buttons too.
  void answer(NarrationQuery query);
  // A game controller came or went (main thread): said while narrating.
  void padConnection(std::string_view name, bool connected, bool anyConnected);

  // Speech was asked for and is not there (said once already).
  bool speechUnavailable() const { return speech_ ? speech_->unavailable() : speechWasUnavailable_; }

  // The run could not start: the file goes as if never opened.
  void abandon();
  // Stops the speech and closes the file.
  bool close(std::string& error);

 private:
  // Said and written, but not the game's last message (mutex_ held).
  void sayAside(const std::string& text, Speech::Kind kind);

  std::mutex mutex_;
  OutputFile file_;  // the narration's file or standard output
  NarrationLog log_;
  std::unique_ptr<Speech> speech_;
  bool active_ = false;
  bool padConnected_ = false;
  bool speechWasUnavailable_ = false;  // as it stood when the speech stopped
  std::atomic<Prompt> prompt_{Prompt::wait};
};

}  // namespace host::sdl
