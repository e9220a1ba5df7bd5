// SPDX-License-Identifier: MIT
// The window's narration: the game's messages written to a file or to
// standard output and spoken through the speech service, and the answers
// of the query keys (what can be pressed now, where the tokens stand and
// whose turn it is, what was last heard).
//
// Threading: open before the run; narrate and setStatus on the program
// thread, answer and padConnection on the main thread, prompt on any. The
// speech's own thread tells of a failure through the file too.
#pragma once

#include <atomic>
#include <chrono>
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
  // While speaking, the game waits before these steps (a turn, a question,
  // the end) until the player has heard what came before, this long at most.
  static bool waitsBefore(std::string_view step);
  static constexpr std::chrono::seconds longestHold{6};

  // Opens the file (`path` empty: none; "-": standard output). On failure
  // returns false and sets `error`.
  bool open(const std::string& path, bool append, std::string& error);
  // Where the one line goes that says the narration's reader went away.
  void onReaderGone(std::function<void(const std::string&)> tell) {
    std::lock_guard hold(mutex_);
    log_.onReaderGone(std::move(tell));
  }
  // Speaks from now on; `warn` says once when speech is not there or stops
  // working (the file, if any, says it too).
  void startSpeech(std::function<void(std::string_view)> warn, Speech::Options options);
  // Stops speaking (what waits is not said); the file goes on.
  void stopSpeech();
  bool speaking() const;
  // Narrating: the query keys are the host's.
  bool active() const { return active_; }

  void narrate(std::string_view message, Urgency urgency);
  // While narrating, `help` follows the game's first message (once).
  void announceAfterFirst(std::string help);
  void setStatus(const NarrationStatus& status);
  Prompt prompt() const { return prompt_.load(); }
  // Says the answer at once, ahead of what waits to be said; what it cuts
  // is said again after it. While a game controller is connected, "what
  // can be pressed" names its buttons too.
  void answer(NarrationQuery query);
  // Said at once like an answer, and not taken for the game's last message.
  void tell(std::string_view message);
  // A game controller came or went (main thread): said while narrating.
  void padConnection(std::string_view name, bool connected, bool anyConnected);

  // Events the player has not heard yet are waiting or being said.
  bool speechBehind() const;
  // Speech was asked for and is not there (said once already).
  bool speechUnavailable() const;

  // The run could not start: the file goes as if never opened.
  void abandon();
  // Stops the speech and closes the file.
  bool close(std::string& error);

 private:
  // Written, but not the game's last message (mutex_ held).
  void writeAside(const std::string& text);

  mutable std::mutex mutex_;
  OutputFile file_;  // the narration's file or standard output
  NarrationLog log_;
  std::unique_ptr<Speech> speech_;
  std::atomic<bool> active_{false};
  bool padConnected_ = false;
  std::string announcement_;           // said after the game's first message
  bool speechWasUnavailable_ = false;  // as it stood when the speech stopped
  std::atomic<Prompt> prompt_{Prompt::wait};
};

}  // namespace host::sdl
