// SPDX-License-Identifier: MIT
// Speaking through the desktop's speech service (speech-dispatcher). Its
// client library is loaded when the speech starts, not linked, so that the
// game starts where it is missing; it then says so once and stays silent.
//
// What is said in order and what is cut short is the service's own rule of
// priorities: the game's events are spoken one after another and never cut;
// a hint (the die is rolling) waits for them and is cut short by whatever
// follows it; an answer to a query is spoken at once, ahead of both.
//
// Threading: say from any thread. A thread of its own connects and hands the
// messages to the service, so that no call waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/narration.h"

namespace host::sdl {

class Speech {
 public:
  // How a message stands to the others (see above).
  enum class Kind { event, hint, answer };

  // `warn`: the host's one-line messages, for the one that says speech is
  // not there. `library`: the client library's file name.
  explicit Speech(std::function<void(std::string_view)> warn, std::string library = "libspeechd.so.2");
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  void say(std::string_view text, Kind kind);
  // The library or the service was not there (said once already).
  bool unavailable() const { return unavailable_.load(); }
  static Kind kindOf(Urgency urgency) { return urgency == Urgency::hint ? Kind::hint : Kind::event; }

 private:
  struct Item {
    std::string text;
    Kind kind;
  };
  void serve();

  std::function<void(std::string_view)> warn_;
  std::string library_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> waiting_;
  bool stopping_ = false;
  std::atomic<bool> unavailable_{false};
  std::thread thread_;
};

}  // namespace host::sdl
