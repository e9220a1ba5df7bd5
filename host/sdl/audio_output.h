// SPDX-License-Identifier: MIT
// The sound card side of the SDL2 host: the audio device whose callback
// drives the console's sound, or, without a device, a clock of its own that
// keeps the sound running silently at the real rate.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/sdl/sample_ring.h"

namespace host::sdl {

// How a buffer's samples are made louder or quieter on their way out.
struct OutputLevel {
  int volumePercent = 100;  // 0..100
  bool mute = false;
};

// Applies the level to samples in place.
void applyLevel(std::span<std::int16_t> samples, OutputLevel level);

class AudioOutput {
 public:
  using Warn = std::function<void(std::string_view)>;

  // `recording`: where every sample made goes as well (for a WAV file), or
  // null. `unavailable`: why there is no audio at all (the audio subsystem
  // did not start), or empty.
  AudioOutput(OutputLevel level, SampleRing* recording, std::string unavailable, Warn warn);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the device (or, without one, starts the silent clock). Called on
  // the main thread: SDL is not called from two threads at once. Until a
  // source is attached the device plays silence.
  void open();
  // Connects the sound; it runs from the next buffer of an open output on.
  // Makes no SDL call, so the program's thread may call it at any time.
  void attach(AudioSource& source);
  // What is played goes to the recording no more (a run on the game's own
  // time records the sound as it makes it). Call before open.
  void recordNothing() { recording_ = nullptr; }
  // Why there is no audio at all, found out after construction.
  void setUnavailable(std::string cause) { unavailable_ = std::move(cause); }
  // After this returns the source is called no more; the device plays silence.
  void detach();
  // Holds the source's ticks off (the device's callback and the silent
  // clock both take this lock around it).
  void lock();
  void unlock();
  // Waits up to about 2 ms for the next buffer of sound to be made.
  void awaitBuffer();
  // Stops the sound and closes the device. Idempotent.
  void close();

 private:
  static void deviceCallback(void* self, std::uint8_t* stream, int bytes);
  void fill(std::span<std::int16_t> out);
  void restWhileIdle();
  // Passes the time rested so far to the source. Under sourceLock_.
  void catchUp();
  void passUnheard(std::uint64_t samples);
  void bufferDone();
  void runSilentClock();

  OutputLevel level_;
  SampleRing* recording_;
  std::string unavailable_;
  Warn warn_;
  AudioSource* source_ = nullptr;

  std::uint32_t device_ = 0;  // 0: no device

  // While the sound is idle the device thread rests between buffers, and
  // the silent clock sleeps between its steps; taking the audio lock wakes
  // the first, closing wakes both.
  std::mutex restMutex_;
  std::condition_variable restSignal_;
  bool wakeRequested_ = false;                                         // under restMutex_
  bool closing_ = false;                                               // under restMutex_
  int idleBuffers_ = 0;                                                // audio thread
  std::optional<std::chrono::steady_clock::time_point> restingSince_;  // under sourceLock_
  std::array<std::int16_t, 1024> silence_{};

  // Held while the source is called and while the program changes it (the
  // audio lock), with a device or without one. Not recursive: the program
  // takes it once around each change and never calls back in meanwhile.
  std::mutex sourceLock_;
  bool opened_ = false;
  // Without a device: the clock thread.
  std::thread silentClock_;
  std::vector<std::int16_t> silentBuffer_;

  // Each finished buffer bumps the count and wakes awaitBuffer.
  std::mutex bufferMutex_;
  std::uint64_t buffersDone_ = 0;  // under bufferMutex_
  std::condition_variable bufferSignal_;
};

}  // namespace host::sdl
