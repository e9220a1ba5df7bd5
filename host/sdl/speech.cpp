// SPDX-License-Identifier: MIT
#include "host/sdl/speech.h"

#include <dlfcn.h>

namespace host::sdl {

namespace {

// The few calls of speech-dispatcher's client library used here, as its C
// interface declares them (the connection is opaque to its clients).
constexpr int threadedMode = 1;  // the library talks to the service on a thread of its own
// The service's priorities: "important" is said at once, ahead of the
// rest; "message" is queued and never interrupts itself; "text" waits for
// those, is cancelled by either, and a newer "text" cancels it.
constexpr int importantPriority = 1;
constexpr int messagePriority = 2;
constexpr int textPriority = 3;
using OpenCall = void* (*)(const char*, const char*, const char*, int);
using SayCall = int (*)(void*, int, const char*);
using CloseCall = void (*)(void*);

int priorityOf(Speech::Kind kind) {
  switch (kind) {
    case Speech::Kind::event: return messagePriority;
    case Speech::Kind::hint: return textPriority;
    case Speech::Kind::answer: return importantPriority;
  }
  return messagePriority;
}

}  // namespace

Speech::Speech(std::function<void(std::string_view)> warn, std::string library)
    : warn_(std::move(warn)), library_(std::move(library)) {
  thread_ = std::thread([this] { serve(); });
}

Speech::~Speech() {
  {
    std::lock_guard hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Speech::say(std::string_view text, Kind kind) {
  {
    std::lock_guard hold(mutex_);
    waiting_.push_back({std::string(text), kind});
  }
  wake_.notify_one();
}

void Speech::serve() {
  void* library = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  OpenCall open = nullptr;
  SayCall sayCall = nullptr;
  CloseCall close = nullptr;
  if (library != nullptr) {
    open = reinterpret_cast<OpenCall>(dlsym(library, "spd_open"));
    sayCall = reinterpret_cast<SayCall>(dlsym(library, "spd_say"));
    close = reinterpret_cast<CloseCall>(dlsym(library, "spd_close"));
  }
  void* connection = nullptr;
  if (library == nullptr || open == nullptr || sayCall == nullptr || close == nullptr) {
    unavailable_.store(true);
    warn_("--speak: speech-dispatcher's library (" + library_ + ") is not there; the game goes on without speech");
  } else {
    // (Starts the service when it is not running yet.)
    connection = open("periwoxs", "narration", nullptr, threadedMode);
    if (connection == nullptr) {
      unavailable_.store(true);
      warn_("--speak: the speech service did not answer; the game goes on without speech");
    }
  }

  std::unique_lock hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) break;
    Item item = std::move(waiting_.front());
    waiting_.pop_front();
    if (connection == nullptr) continue;
    hold.unlock();
    sayCall(connection, priorityOf(item.kind), item.text.c_str());
    hold.lock();
  }
  hold.unlock();
  if (connection != nullptr) close(connection);
  if (library != nullptr) dlclose(library);
}

}  // namespace host::sdl
