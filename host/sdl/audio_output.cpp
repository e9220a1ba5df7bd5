// SPDX-License-Identifier: MIT
#include "host/sdl/audio_output.h"

#include <SDL.h>

#include <algorithm>

#ifdef __linux__
#include <pthread.h>
#endif

namespace host::sdl {

namespace {

constexpr int requestedBufferFrames = 512;
constexpr auto silentClockStep = std::chrono::milliseconds(5);
constexpr auto bufferWaitLimit = std::chrono::milliseconds(2);
// The sound must be idle this many buffers in a row before the device
// thread rests. Resting, it moves the sound's clock on this often even if
// the program looks at nothing. While a recording is made it rests at most
// the shorter time at a stretch, so the silence it owes the recording stays
// well within the ring.
constexpr int idleBuffersBeforeRest = 8;
constexpr auto longestRest = std::chrono::milliseconds(200);
constexpr auto longestRecordingRest = std::chrono::milliseconds(100);

// Samples of 48 kHz in `elapsed`, exactly (no drift however long the run).
std::uint64_t samplesIn(std::chrono::nanoseconds elapsed) {
  const auto count = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed.count(), 0));
  constexpr std::uint64_t perSecond = 1'000'000'000ull;
  return count / perSecond * AudioSource::sampleRate + count % perSecond * AudioSource::sampleRate / perSecond;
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

AudioOutput::AudioOutput(OutputLevel level, SampleRing* recording, std::string unavailable, Warn warn)
    : level_(level), recording_(recording), unavailable_(std::move(unavailable)), warn_(std::move(warn)) {}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::attach(AudioSource& source) {
  const std::lock_guard hold(sourceLock_);
  if (source_ == nullptr) source_ = &source;
}

void AudioOutput::open() {
  if (opened_) return;
  opened_ = true;

  std::string cause = unavailable_;
  if (cause.empty() && !level_.mute) {
    SDL_AudioSpec wanted{};
    wanted.freq = AudioSource::sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = requestedBufferFrames;
    wanted.callback = &AudioOutput::deviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Rate, format and channels are fixed (SDL converts if the card differs);
    // the buffer size is whatever the device prefers near the request.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) cause = SDL_GetError();
  }

  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 0);
    return;
  }
  if (!level_.mute) {
    if (cause.empty()) cause = "unknown cause";
    warn_("no audio device: " + cause + "; playing silently");
  }
  silentBuffer_.resize(AudioSource::sampleRate / 50);
  silentClock_ = std::thread([this] { runSilentClock(); });
}

void AudioOutput::detach() {
  lock();
  source_ = nullptr;
  unlock();
}

void AudioOutput::lock() {
  // The program is about to change the sound: a resting device thread must
  // not hold it up.
  {
    std::lock_guard hold(restMutex_);
    wakeRequested_ = true;
  }
  restSignal_.notify_all();
  sourceLock_.lock();
  // What it changes lands at this moment of the sound, not at the start of
  // the rest: the time rested so far passes first.
  catchUp();
}

void AudioOutput::unlock() { sourceLock_.unlock(); }

void AudioOutput::awaitBuffer() {
  std::unique_lock wait(bufferMutex_);
  const std::uint64_t before = buffersDone_;
  bufferSignal_.wait_for(wait, bufferWaitLimit, [&] { return buffersDone_ != before; });
}

void AudioOutput::close() {
  {
    std::lock_guard hold(restMutex_);
    closing_ = true;
  }
  restSignal_.notify_all();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (silentClock_.joinable()) silentClock_.join();
}

void AudioOutput::deviceCallback(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  output->fill(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), count));
}

void AudioOutput::fill(std::span<std::int16_t> out) {
  restWhileIdle();
  {
    std::lock_guard hold(sourceLock_);
    catchUp();
    if (source_ == nullptr) {
      std::fill(out.begin(), out.end(), std::int16_t{0});
    } else {
      source_->render(out);
    }
    // Under the lock: a catch-up on the program's thread writes to it too.
    if (recording_ != nullptr) recording_->write(out);
  }
  applyLevel(out, level_);
  bufferDone();
}

// While the sound stays silent with nothing queued, rendering a buffer every
// few milliseconds only wakes the machine: the thread rests instead (the
// device is paused in effect: it gets no buffers and plays silence
// meanwhile, and the thread sleeps) until the program takes the audio lock,
// which it does before it queues or changes any sound. The time rested
// still passes for the sound: the player's clock runs on and the recording
// gets the silence, so both keep the pace of the wall clock.
void AudioOutput::restWhileIdle() {
  {
    const std::lock_guard holdSource(sourceLock_);
    const bool idle = source_ != nullptr && source_->idle();
    const std::lock_guard hold(restMutex_);
    const bool woken = wakeRequested_;
    wakeRequested_ = false;
    if (woken || closing_ || !idle) {
      idleBuffers_ = 0;
      return;
    }
    if (++idleBuffers_ < idleBuffersBeforeRest) return;
    restingSince_ = std::chrono::steady_clock::now();
  }
  std::unique_lock wait(restMutex_);
  const auto woken = [&] { return wakeRequested_ || closing_; };
  if (recording_ != nullptr) {
    restSignal_.wait_for(wait, longestRecordingRest, woken);
  } else {
    // The device waits meanwhile; only the sound's clock is moved on now
    // and then, which costs no trip through the sound server.
    while (!restSignal_.wait_for(wait, longestRest, woken)) {
      wait.unlock();
      {
        const std::lock_guard holdSource(sourceLock_);
        catchUp();
      }
      wait.lock();
    }
  }
  wait.unlock();
  // The rest is over: the buffer that follows runs from now.
  const std::lock_guard holdSource(sourceLock_);
  catchUp();
  restingSince_.reset();
}

void AudioOutput::catchUp() {
  if (!restingSince_) return;
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t samples = samplesIn(now - *restingSince_);
  restingSince_ = now;
  if (source_ != nullptr) passUnheard(samples);
}

void AudioOutput::passUnheard(std::uint64_t samples) {
  if (samples == 0) return;
  if (recording_ == nullptr) {
    source_->advance(samples);
    return;
  }
  while (samples > 0) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(samples, silence_.size()));
    const std::span<std::int16_t> part(silence_.data(), count);
    source_->render(part);
    recording_->write(part);
    samples -= count;
  }
}

void AudioOutput::bufferDone() {
  {
    // Under the lock, so that a waiter between its check and its sleep
    // cannot miss it.
    std::lock_guard hold(bufferMutex_);
    ++buffersDone_;
  }
  bufferSignal_.notify_all();
}

void AudioOutput::runSilentClock() {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "silent clock");
#endif
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t done = 0;
  auto wakeAt = start;
  for (;;) {
    wakeAt += silentClockStep;
    {
      std::unique_lock wait(restMutex_);
      if (restSignal_.wait_until(wait, wakeAt, [&] { return closing_; })) return;
    }
    const std::uint64_t due = samplesIn(std::chrono::steady_clock::now() - start);
    {
      std::lock_guard hold(sourceLock_);
      while (source_ != nullptr && done < due) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(due - done, silentBuffer_.size()));
        if (recording_ != nullptr) {
          const std::span<std::int16_t> part(silentBuffer_.data(), count);
          source_->render(part);
          recording_->write(part);
        } else {
          source_->advance(count);
        }
        done += count;
      }
    }
    bufferDone();
    // After a long stall (a suspended machine), carry on from now rather
    // than waking back-to-back to catch up the missed steps.
    const auto now = std::chrono::steady_clock::now();
    if (now > wakeAt + 10 * silentClockStep) wakeAt = now;
  }
}

}  // namespace host::sdl
