// SPDX-License-Identifier: MIT
// Keeps the ALSA library's own diagnostics ("ALSA lib ...: cannot find card
// '0'", printed when SDL tries it and there is no sound card or server) off
// the terminal: the window host says in one line of its own when there is
// no sound.
//
// Threading: used from the main thread, before the audio subsystem starts.
#pragma once

namespace host::sdl {

class AlsaMessages {
 public:
  AlsaMessages() = default;
  ~AlsaMessages();
  AlsaMessages(const AlsaMessages&) = delete;
  AlsaMessages& operator=(const AlsaMessages&) = delete;

  // Hands the ALSA library, when it is installed, a message handler that
  // drops its messages, and holds the library loaded until this object goes
  // (SDL loads the same library, and may let go of it before).
  void quiet();

 private:
  void* library_ = nullptr;
};

}  // namespace host::sdl
