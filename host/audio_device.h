// SPDX-License-Identifier: MIT
// The audio device role: a sample clock that drives the console's sound.
//
// Threading: attach, detach, lock and awaitAudio are called from the
// program's thread; the host calls AudioSource::render from its audio thread
// (or, single-threaded, from within the program's calls) with the audio lock
// held, and never while an AudioLock lives.
#pragma once

#include <cstdint>
#include <span>

#include "host/timebase.h"

namespace host {

// What the sound player does, for the headless host's sound log. `tick`:
// player ticks since the run began.
class SoundLog {
 public:
  virtual ~SoundLog() = default;
  // The player starts an entry of the tone queue.
  virtual void played(std::uint64_t tick, bool counted, std::uint16_t ticks, std::uint16_t divisor) = 0;
  // The player stops on an empty queue.
  virtual void idled(std::uint64_t tick) = 0;
  // stopSound cuts the sound off.
  virtual void stopped(std::uint64_t tick) = 0;
};

// A length in samples as an exact fraction: numerator / denominator.
struct SampleSpan {
  std::uint64_t numerator = 1;
  std::uint64_t denominator = 1;
};

// The sound side of the console, driven by the host's sample clock.
class AudioSource {
 public:
  static constexpr int sampleRate = static_cast<int>(timebase::sampleHz);
  virtual ~AudioSource() = default;
  // Advances the sound by out.size() samples of 48 kHz mono and writes the
  // samples to `out`. Called with the audio lock held, on the audio thread.
  // Must not allocate, block or wait.
  virtual void render(std::span<std::int16_t> out) = 0;
  // As `render`, for `frames` samples that nobody hears (no audio device,
  // headless host without a WAV file): the sound runs, nothing is synthesised.
  virtual void advance(std::uint64_t frames) = 0;
  // Where the player reports what it does; nullptr for no log.
  virtual void setLog(SoundLog* log) = 0;
  // The length of the source's tick, the steps in which its sound changes:
  // a host that keeps virtual time lets a wait for the sound last until the
  // next tick. Constant for the source's life.
  virtual SampleSpan tickLength() const = 0;
  // True while nothing sounds and nothing is queued: until the program
  // changes the sound (under the audio lock) render gives only silence, so
  // a host may render less often. Called with the audio lock held.
  virtual bool idle() const { return false; }
  // Stronger than idle: what is left of the last sound is also too small to
  // change any sample to come, so `advance` leaves the source as `render`
  // would, and a host that keeps exact time may skip rendering the silence.
  virtual bool settled() const { return false; }
};

class AudioDevice;

// Holds the audio thread off the source for as long as it lives. Made by
// AudioDevice::lockAudio on the program's thread; not copied or moved, so it
// ends in the scope that took it.
class [[nodiscard]] AudioLock {
 public:
  explicit AudioLock(AudioDevice& device);
  ~AudioLock();
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  AudioDevice& device_;
};

class AudioDevice {
 public:
  // Connects the console's sound. Called once, before any other audio call.
  virtual void attachAudio(AudioSource& source) = 0;
  // Disconnects it again: once this returns, the host calls the source no
  // more. Called before the source goes away.
  virtual void detachAudio() = 0;
  // Holds the audio off while the program changes the sound state. The
  // headless host first brings the sound up to the current virtual time.
  AudioLock lockAudio() { return AudioLock(*this); }
  // The program waits for the sound (a full queue, a foreground tune): lets a
  // little time go by, at most about one of the source's ticks. Call with no AudioLock
  // alive.
  virtual void awaitAudio() = 0;

 protected:
  ~AudioDevice() = default;

 private:
  friend class AudioLock;
  virtual void holdAudio() = 0;
  virtual void releaseAudio() = 0;
};

inline AudioLock::AudioLock(AudioDevice& device) : device_(device) { device_.holdAudio(); }
inline AudioLock::~AudioLock() { device_.releaseAudio(); }

}  // namespace host
