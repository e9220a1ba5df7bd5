// SPDX-License-Identifier: MIT
#include "host/sdl/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int requestedBufferFrames = 512;
// The device plays each sample this long after it is due: the game's thread
// may be held up this long (less a buffer) without a gap. Three buffers of
// the device's at the least.
constexpr auto leastLead = std::chrono::milliseconds(40);
constexpr int leadBuffers = 3;
// Samples this far behind their time are thrown away (the game's thread
// caught up after a long hold-up, or the device's clock drifted): the
// sound stays with the picture.
constexpr auto mostBehind = std::chrono::milliseconds(100);
// After this long of nothing but silence the device may rest.
constexpr auto quietAfter = std::chrono::milliseconds(500);
// The ring must be empty this many buffers in a row before the device
// thread rests.
constexpr int idleBuffersBeforeRest = 8;

std::size_t samplesIn(Clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  if (ns <= 0) return 0;
  return static_cast<std::size_t>(static_cast<unsigned long long>(ns) * PlaybackSchedule::sampleRate /
                                  1'000'000'000ull);
}

Clock::duration durationOf(long long samples) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(samples * 1'000'000'000ll / PlaybackSchedule::sampleRate));
}

}  // namespace

void applyLevel(std::span<std::int16_t> samples, OutputLevel level) {
  if (level.mute || level.volumePercent <= 0) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    return;
  }
  if (level.volumePercent >= 100) return;
  for (std::int16_t& sample : samples) {
    sample = static_cast<std::int16_t>(sample * level.volumePercent / 100);
  }
}

// --- where each buffer comes from ---

PlaybackSchedule::Buffer PlaybackSchedule::next(Clock::time_point now, std::size_t wanted, std::size_t waiting,
                                                Clock::time_point firstDue) {
  Buffer buffer;
  // The moment the first sample of this buffer stands for.
  const Clock::time_point playhead = now - lead_;
  if (waiting > 0 && firstDue < playhead - mostBehind) {
    // Far behind: what is due before the playhead goes, and the rest
    // follows at its time.
    buffer.drop = std::min(waiting, samplesIn(playhead - firstDue));
    waiting -= buffer.drop;
    firstDue = playhead;
  }
  // A sound starting afresh begins at its time, a lead after it is due;
  // once it plays, the samples follow one another.
  if (starting_ && waiting > 0 && firstDue > playhead)
    buffer.silenceFirst = std::min(wanted, samplesIn(firstDue - playhead));
  buffer.take = std::min(waiting, wanted - buffer.silenceFirst);
  if (buffer.take > 0) starting_ = false;
  // Run dry: what comes next starts at its time again.
  if (buffer.silenceFirst + buffer.take < wanted) starting_ = true;
  return buffer;
}

// --- the device ---

AudioOutput::AudioOutput(OutputLevel level, Warn warn) : level_(level), warn_(std::move(warn)) {}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::open() {
  if (opened_) return;
  opened_ = true;
  // Muted, the sound server is not even asked.
  if (level_.mute) return;
  std::string cause = unavailable_;
  if (cause.empty()) {
    SDL_AudioSpec wanted{};
    wanted.freq = PlaybackSchedule::sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = requestedBufferFrames;
    wanted.callback = &AudioOutput::deviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Rate, format and channels are fixed (SDL converts if the card differs);
    // the buffer size is whatever the device prefers near the request.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
      cause = SDL_GetError();
    } else {
      schedule_ = PlaybackSchedule(std::max<Clock::duration>(leastLead, durationOf(leadBuffers * obtained.samples)));
      {
        const std::lock_guard hold(figuresMutex_);
        figures_.lead = schedule_.lead();
        figures_.leastInHand = schedule_.lead();
      }
      SDL_PauseAudioDevice(device_, 0);
      return;
    }
  }
  if (cause.empty()) cause = "unknown cause";
  warn_("no audio device: " + cause + "; playing silently");
}

void AudioOutput::play(std::span<const std::int16_t> samples, Clock::time_point endDue) {
  if (device_ == 0 || samples.empty()) return;
  const bool audible = std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  const Clock::time_point now = Clock::now();
  bool wake = false;
  {
    const std::lock_guard hold(restMutex_);
    if (audible) {
      lastSound_ = now;
      wake = std::exchange(quiet_, false);
    } else if (quiet_) {
      return;
    } else if (now - lastSound_ >= quietAfter) {
      // (What waits is still played before the device rests.)
      quiet_ = true;
      return;
    }
  }
  ring_.write(samples);
  {
    const std::lock_guard hold(dueMutex_);
    endDue_ = endDue;
    endDueWritten_ = ring_.written();
  }
  if (wake) restSignal_.notify_all();
}

void AudioOutput::rest() {
  const std::lock_guard hold(restMutex_);
  quiet_ = true;
}

void AudioOutput::close() {
  {
    const std::lock_guard hold(restMutex_);
    closing_ = true;
  }
  restSignal_.notify_all();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

AudioOutput::Figures AudioOutput::figures() {
  const std::lock_guard hold(figuresMutex_);
  return figures_;
}

void AudioOutput::deviceCallback(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  output->fill(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), count));
}

void AudioOutput::fill(std::span<std::int16_t> out) {
  restWhileQuiet();
  bool quiet = false;
  {
    const std::lock_guard hold(restMutex_);
    quiet = quiet_ || closing_;
  }
  const std::size_t waiting = ring_.waiting();
  Clock::time_point firstDue;
  {
    const std::lock_guard hold(dueMutex_);
    // The stamp counts back (or on) from the last sample written with it.
    firstDue = endDue_ - durationOf(static_cast<long long>(endDueWritten_) - static_cast<long long>(read_));
  }
  const Clock::time_point now = Clock::now();
  const PlaybackSchedule::Buffer buffer = schedule_.next(now, out.size(), waiting, firstDue);
  if (buffer.drop > 0) {
    ring_.keepNewest(waiting - buffer.drop);
    read_ += buffer.drop;
  }
  std::fill_n(out.begin(), buffer.silenceFirst, std::int16_t{0});
  const std::size_t got = ring_.read(out.subspan(buffer.silenceFirst, buffer.take));
  read_ += got;
  const std::size_t filled = buffer.silenceFirst + got;
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), std::int16_t{0});
  applyLevel(out, level_);
  // What the lead held off while the game was sounding: how long the game
  // could now be held up before the device runs dry (from the last sample
  // waiting to the moment the next buffer stands for), or how many samples
  // this buffer was short of.
  const std::lock_guard hold(figuresMutex_);
  ++figures_.buffers;
  if (quiet) return;
  const std::size_t shortOf = out.size() - filled;
  figures_.shortSamples += shortOf;
  figures_.droppedSamples += buffer.drop;
  const Clock::time_point lastDue = firstDue + durationOf(static_cast<long long>(waiting));
  const Clock::time_point nextPlayhead = now - schedule_.lead() + durationOf(static_cast<long long>(out.size()));
  const Clock::duration inHand = shortOf > 0 ? -durationOf(static_cast<long long>(shortOf)) : lastDue - nextPlayhead;
  figures_.leastInHand = std::min(figures_.leastInHand, inHand);
}

// While the game is quiet and all of its sound has been played, handing
// silence to the device every few milliseconds only wakes the machine: the
// thread rests instead (the device gets no buffers and plays silence
// meanwhile, and the thread sleeps) until the next sound or the close.
void AudioOutput::restWhileQuiet() {
  std::unique_lock wait(restMutex_);
  if (closing_ || !quiet_ || !ring_.empty()) {
    idleBuffers_ = 0;
    return;
  }
  if (++idleBuffers_ < idleBuffersBeforeRest) return;
  restSignal_.wait(wait, [&] { return !quiet_ || closing_; });
  idleBuffers_ = 0;
  // The next sound starts at its time.
  schedule_.restart();
}

}  // namespace host::sdl
