// SPDX-License-Identifier: MIT
// Speaking through the desktop's speech service (speech-dispatcher), over its
// socket and its plain-text protocol. The service is handed one message at a
// time and tells when each begins and ends, so the game knows what the
// player has heard: SpeechQueue decides what comes next, what a new message
// cuts and what is said again after an answer.
//
// Nothing here waits for the service without a limit: every reply has a
// deadline, and a service that misses one is given up for the run (said once,
// in words), so a hung service never holds the game, its exit or its
// hand-off. A missing service is started as its client library would start
// it (`speech-dispatcher --spawn`), unless SPEECHD_ADDRESS names another.
//
// Threading: say and the queries from any thread. A thread of its own talks
// to the service.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/narration.h"
#include "host/sdl/speech_queue.h"

namespace host::sdl {

class Speech {
 public:
  using Kind = SpeechQueue::Kind;
  // The service's speech rate, -100 (slowest) ... 100 (fastest); 0 is its
  // own default, which says a move line in about 3 s.
  static constexpr int defaultRate = 50;
  struct Options {
    int rate = defaultRate;
    // The service's socket: empty for the environment's (SPEECHD_ADDRESS,
    // else the user's runtime folder), which may be started when missing.
    std::string socketPath;
    // A program that says the one line telling that speech failed, straight
    // to the sound device (empty: none).
    std::string failureVoice = "espeak-ng";
    // One line per message made, begun and ended, with the real time, on
    // standard error (for measuring the speech's lag).
    bool timingLog = false;
  };

  // `failed`: told once, with one line, when the speech is not there or
  // stops working (from the speech's thread).
  Speech(std::function<void(std::string_view)> failed, Options options);
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // `remembered`: once heard, it is what lastHeard gives.
  void say(std::string_view text, Kind kind, bool remembered = true);
  // Events are waiting or being said while the service works.
  bool busy() const;
  // What the player last heard (empty: nothing yet, or nothing spoken).
  std::string lastHeard() const;
  // The service is not there or stopped working (said once already).
  bool unavailable() const { return unavailable_.load(); }
  static Kind kindOf(Urgency urgency) { return urgency == Urgency::hint ? Kind::hint : Kind::event; }

 private:
  class Session;
  void serve();
  void fail(const std::string& why);
  void wake();
  bool stopping() const;

  std::function<void(std::string_view)> failed_;
  Options options_;
  mutable std::mutex mutex_;
  SpeechQueue queue_;
  bool cutWanted_ = false;
  bool stopping_ = false;
  std::condition_variable stopped_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  pid_t voice_ = -1;  // the failure's voice, reaped at the end
  std::atomic<bool> unavailable_{false};
  std::thread thread_;
};

}  // namespace host::sdl
