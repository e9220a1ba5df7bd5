// SPDX-License-Identifier: MIT
// The sound card side of the window host: the device plays the samples the
// game's thread made, each a steady lead behind the moment it is due, so
// that the game's thread may be held up (a slow frame, a busy machine) for
// up to the lead without a gap in the sound.
//
// Threading: open, play and close on the main thread (the game's); SDL's
// audio thread calls `fill`. THREADS.md beside this file says what guards
// what.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "host/sdl/sample_ring.h"

namespace host::sdl {

// How a buffer's samples are made louder or quieter on their way out.
struct OutputLevel {
  int volumePercent = 100;  // 0..100
  bool mute = false;
};

// Applies the level to samples in place.
void applyLevel(std::span<std::int16_t> samples, OutputLevel level);

// Where each buffer the device asks for comes from: the samples waiting
// (the oldest due at `firstDue`), placed so that a sample due at time T goes
// out at T + lead. Pure arithmetic, apart from the ring, so that it can be
// tested without a device.
class PlaybackSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int sampleRate = 48000;

  // What a buffer of `wanted` samples, asked for at `now`, is made of: first
  // `silenceFirst` silent samples, then `take` samples of the ring (after
  // `drop` stale ones are thrown away); the rest of it is short.
  struct Buffer {
    std::size_t drop = 0;
    std::size_t silenceFirst = 0;
    std::size_t take = 0;
  };
  explicit PlaybackSchedule(Clock::duration lead) : lead_(lead) {}
  // `waiting`: samples in the ring, the oldest due at `firstDue`.
  Buffer next(Clock::time_point now, std::size_t wanted, std::size_t waiting, Clock::time_point firstDue);
  // The sound starts afresh (after a rest, or a gap): its next sample is
  // placed at its time again.
  void restart() { starting_ = true; }
  Clock::duration lead() const { return lead_; }

 private:
  Clock::duration lead_;
  bool starting_ = true;
};

class AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;
  using Warn = std::function<void(std::string_view)>;

  AudioOutput(OutputLevel level, Warn warn);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Why there is no audio at all (the audio subsystem did not start).
  void setUnavailable(std::string cause) { unavailable_ = std::move(cause); }
  // Opens the device. Without one (muted, or none there) the samples are
  // dropped. Main thread: SDL is not called from two threads at once.
  void open();
  // Samples made, in order; the last of them is due at `endDue`. Half a
  // second of nothing but silence lets the device rest (its thread sleeps
  // and the silence is not handed over); the next sound wakes it.
  void play(std::span<const std::int16_t> samples, Clock::time_point endDue);
  // No sound comes for a while (the game waits, or its program ended): the
  // device plays what it has, then rests until the next sound.
  void rest();
  // Stops the sound and closes the device. Idempotent.
  void close();

  // What the device met: the lead it keeps, the least it had in hand
  // beyond a buffer (negative: short), and the samples it was short of.
  struct Figures {
    Clock::duration lead{};
    Clock::duration leastInHand{};
    std::uint64_t shortSamples = 0;
    std::uint64_t droppedSamples = 0;  // too far behind their time
    std::uint64_t buffers = 0;
  };
  Figures figures();
  bool playing() const { return device_ != 0; }

  // SDL's audio thread: the next buffer of sound.
  void fill(std::span<std::int16_t> out);

 private:
  static void deviceCallback(void* self, std::uint8_t* stream, int bytes);
  void restWhileQuiet();

  OutputLevel level_;
  std::string unavailable_;
  Warn warn_;
  std::uint32_t device_ = 0;  // 0: no device
  bool opened_ = false;

  // The samples, and the moment the last written one is due.
  SampleRing ring_{1u << 16};
  std::mutex dueMutex_;
  Clock::time_point endDue_;         // under dueMutex_
  std::uint64_t endDueWritten_ = 0;  // under dueMutex_: samples written up to endDue_
  std::uint64_t written_ = 0;        // main thread
  std::uint64_t read_ = 0;           // audio thread
  PlaybackSchedule schedule_{std::chrono::milliseconds(40)};

  // The main thread's view of the sound: when it last sounded.
  Clock::time_point lastSound_{};

  // Quiet: the device thread rests once the ring is empty, until woken.
  std::mutex restMutex_;
  std::condition_variable restSignal_;
  bool quiet_ = true;     // under restMutex_: no sound to play for now
  bool closing_ = false;  // under restMutex_
  int idleBuffers_ = 0;   // audio thread

  std::mutex figuresMutex_;
  Figures figures_;  // under figuresMutex_
  bool measured_ = false;
};

}  // namespace host::sdl
