// SPDX-License-Identifier: MIT
// The sound service: the music macro language, single tones, the tone queue
// and the player that takes tones off it on every player tick.
//
// Sound is the host's AudioSource: the host's sample clock drives the player
// (render/advance, with the audio lock held); the program's thread queues
// entries through playMusic and playTone, holding the lock while it appends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/text.h"
#include "host/host.h"

namespace console {

class Sound final : public host::AudioSource {
 public:
  explicit Sound(host::Host& host);
  ~Sound() override;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Interprets a text of the music macro language and queues its notes.
  // Errors throw ServiceError ("Illegal function call").
  void playMusic(std::string_view text);
  // One tone: frequency 0 (silence) or 37..32767 Hz, duration in clock ticks
  // (18.2 a second), 0 <= duration < 65535.5; 0 stops all sound.
  void playTone(int frequency, float clockTicks);
  // Empties the queue and silences the speaker at once.
  void stopSound();

  // host::AudioSource
  void render(std::span<std::int16_t> out) override;
  void advance(std::uint64_t frames) override;
  void setLog(host::SoundLog* log) override;
  host::SampleSpan tickLength() const override;
  bool idle() const override;
  bool settled() const override;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace console
