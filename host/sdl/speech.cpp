// SPDX-License-Identifier: MIT
#include "host/sdl/speech.h"

#include <dlfcn.h>

namespace host::sdl {

namespace {

// The few calls of speech-dispatcher's client library used here, as its C
// interface declares them (the connection is opaque).
constexpr const char* libraryName = "libspeechd.so.2";
constexpr int threadedMode = 1;  // the library answers the service on a thread of its own
constexpr int textPriority = 3;  // messages of one client are spoken one after another
using OpenCall = void* (*)(const char*, const char*, const char*, int);
using SayCall = int (*)(void*, int, const char*);
using CancelCall = int (*)(void*);
using CloseCall = void (*)(void*);

}  // namespace

Speech::Speech(std::function<void(std::string_view)> warn) : warn_(std::move(warn)) {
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

void Speech::say(std::string_view text, bool interrupt) {
  {
    std::lock_guard hold(mutex_);
    // What waits is stale too when the new message interrupts.
    if (interrupt) waiting_.clear();
    waiting_.push_back({std::string(text), interrupt});
  }
  wake_.notify_one();
}

void Speech::serve() {
  void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  OpenCall open = nullptr;
  SayCall sayCall = nullptr;
  CancelCall cancel = nullptr;
  CloseCall close = nullptr;
  if (library != nullptr) {
    open = reinterpret_cast<OpenCall>(dlsym(library, "spd_open"));
    sayCall = reinterpret_cast<SayCall>(dlsym(library, "spd_say"));
    cancel = reinterpret_cast<CancelCall>(dlsym(library, "spd_cancel"));
    close = reinterpret_cast<CloseCall>(dlsym(library, "spd_close"));
  }
  void* connection = nullptr;
  if (library == nullptr || open == nullptr || sayCall == nullptr || cancel == nullptr || close == nullptr) {
    warn_("--speak: speech-dispatcher's library (libspeechd.so.2) is not there; the game goes on without speech");
  } else {
    connection = open("periwoxs", "narration", nullptr, threadedMode);
    if (connection == nullptr) warn_("--speak: the speech service did not answer; the game goes on without speech");
  }

  std::unique_lock hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) break;
    Item item = std::move(waiting_.front());
    waiting_.pop_front();
    if (connection == nullptr) continue;
    hold.unlock();
    if (item.interrupt) cancel(connection);
    sayCall(connection, textPriority, item.text.c_str());
    hold.lock();
  }
  hold.unlock();
  if (connection != nullptr) close(connection);
  if (library != nullptr) dlclose(library);
}

}  // namespace host::sdl
