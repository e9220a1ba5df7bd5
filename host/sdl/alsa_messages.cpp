// SPDX-License-Identifier: MIT
#include "host/sdl/alsa_messages.h"

#include <dlfcn.h>

namespace host::sdl {

namespace {

// ALSA's message handler: where its file, line, function, error code and
// printf-style message go.
using AlsaMessageHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                    ...);
using SetAlsaMessageHandler = int (*)(AlsaMessageHandler handler);

extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaMessages::~AlsaMessages() {
  if (library_ != nullptr) dlclose(library_);
}

void AlsaMessages::quiet() {
  if (library_ != nullptr) return;
  library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library_ == nullptr) return;
  const auto setHandler = reinterpret_cast<SetAlsaMessageHandler>(dlsym(library_, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(&dropAlsaMessage);
}

}  // namespace host::sdl
