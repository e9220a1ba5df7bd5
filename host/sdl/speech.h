// SPDX-License-Identifier: MIT
// Speaking through the desktop's speech service (speech-dispatcher). Its
// client library is loaded when the speech starts, not linked, so that the
// game starts where it is missing; it then says so once and stays silent.
//
// Threading: say and interrupt from any thread. A thread of its own connects
// and hands the messages to the service, so neither call waits for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace host::sdl {

class Speech {
 public:
  // `warn`: the host's one-line messages, for the one that says speech is
  // not there.
  explicit Speech(std::function<void(std::string_view)> warn);
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Speaks `text` after what is being said; `interrupt`: cuts short what is
  // being said and what waits, first.
  void say(std::string_view text, bool interrupt);

 private:
  struct Item {
    std::string text;
    bool interrupt;
  };
  void serve();

  std::function<void(std::string_view)> warn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace host::sdl
