// SPDX-License-Identifier: MIT
#include "console/sound/sound.h"

#include <algorithm>
#include <optional>

#include "console/sound/music_interpreter.h"
#include "console/sound/music_settings.h"
#include "console/sound/note_queue.h"
#include "console/sound/sample_clock.h"
#include "console/sound/sound_player.h"
#include "console/sound/square_synth.h"
#include "console/sound/tone_conversion.h"

namespace console {

struct Sound::Impl {
  explicit Impl(host::Host& owner) : host(owner) {}

  host::Host& host;
  host::SoundLog* log = nullptr;
  MusicSettings settings;
  NoteQueue queue;
  SoundPlayer player;
  SampleClock clock;
  SquareSynth synth;

  // Audio side (lock held) ------------------------------------------------

  void runTick() {
    const std::uint64_t tick = clock.nextTick();
    const TickOutcome outcome = player.tick(queue);
    switch (outcome.kind) {
      case TickOutcome::Kind::started:
        synth.startTone(outcome.entry.divisor);
        if (log != nullptr) {
          log->played(tick, outcome.entry.counted, outcome.entry.ticks, outcome.entry.divisor);
        }
        break;
      case TickOutcome::Kind::idled:
        synth.silence();
        if (log != nullptr) log->idled(tick);
        break;
      case TickOutcome::Kind::nothing: break;
    }
    clock.takeTick();
  }

  // Runs `frames` samples: every tick due before a sample runs first, so a
  // tone change lands on its tick's own sample. `pass(offset, count)` deals
  // with the samples between ticks. Ticks that would change nothing (the
  // player idle, or in the middle of a long entry) are passed in one step,
  // so the cost follows what the player does, not the length of the stretch.
  template <typename PassSamples>
  void runSamples(std::uint64_t frames, PassSamples pass) {
    const std::uint64_t end = clock.samplePosition() + frames;
    std::uint64_t done = 0;
    while (done < frames) {
      while (clock.samplesUntilNextTick() == 0) {
        const std::uint64_t quiet = std::min(player.quietTicks(queue), clock.ticksDueBefore(end));
        if (quiet > 0) {
          player.passQuietTicks(queue, quiet);
          clock.takeTicks(quiet);
        } else {
          runTick();
        }
      }
      const std::uint64_t count = std::min(frames - done, clock.samplesUntilNextTick());
      pass(done, count);
      clock.passSamples(count);
      done += count;
    }
  }

  // Program side ------------------------------------------------------------

  // Waits until the player is no longer busy. A player left idle with
  // entries waiting is started, so the wait always ends.
  void waitWhileBusy() {
    for (;;) {
      {
        const host::AudioLock lock = host.lockAudio();
        if (!playerBusy(queue)) return;
        player.start(queue);
      }
      host.awaitAudio();
    }
  }

  void stopAll() {
    const host::AudioLock lock = host.lockAudio();
    const bool cutOff = player.running() || !queue.empty();
    player.stop(queue);
    synth.silence();
    if (cutOff && log != nullptr) log->stopped(clock.elapsedTicks());
  }

  void playMusic(std::string_view text) {
    MusicInterpreter interpreter(text, settings);
    int countedQueued = 0;
    bool stoppedBefore = false;
    // The first time the text stops (used up or the queue full) the player
    // starts if this call has queued a counted entry.
    const auto firstStop = [&] {
      if (stoppedBefore) return;
      stoppedBefore = true;
      if (countedQueued > 0) player.start(queue);
    };
    try {
      while (const std::optional<MusicCommand> command = interpreter.next()) {
        PendingCommand pending(*command);
        for (;;) {
          {
            const host::AudioLock lock = host.lockAudio();
            if (pending.queueInto(queue, countedQueued)) break;
            firstStop();
            if (!playerBusy(queue)) player.start(queue);
          }
          host.awaitAudio();
        }
      }
    } catch (...) {
      // An error in the text stops the interpretation too: what was queued
      // before it plays.
      const host::AudioLock lock = host.lockAudio();
      firstStop();
      throw;
    }
    {
      const host::AudioLock lock = host.lockAudio();
      firstStop();
    }
    if (settings.mode == MusicMode::foreground) waitWhileBusy();
  }

  void playTone(int frequency, float clockTicks) {
    const ToneDuration duration = toneDurationOf(clockTicks);
    if (duration.kind == ToneDuration::Kind::stopAll) {
      stopAll();
      return;
    }
    if (duration.kind == ToneDuration::Kind::nothing) return;
    if (settings.mode == MusicMode::foreground) waitWhileBusy();
    const ToneEntry entry = toneEntryOf(frequency, duration.units);
    for (;;) {
      {
        const host::AudioLock lock = host.lockAudio();
        const bool queued = queue.push(entry);
        if (queued || !playerBusy(queue)) player.start(queue);
        if (queued) return;
      }
      host.awaitAudio();
    }
  }
};

Sound::Sound(host::Host& host) : impl_(new Impl(host)) {}

Sound::~Sound() { delete impl_; }

void Sound::playMusic(std::string_view text) { impl_->playMusic(text); }

void Sound::playTone(int frequency, float clockTicks) { impl_->playTone(frequency, clockTicks); }

void Sound::stopSound() { impl_->stopAll(); }

void Sound::render(std::span<std::int16_t> out) {
  impl_->runSamples(out.size(), [this, out](std::uint64_t offset, std::uint64_t count) {
    impl_->synth.render(out.subspan(offset, count));
  });
}

void Sound::advance(std::uint64_t frames) {
  impl_->runSamples(frames, [this](std::uint64_t, std::uint64_t count) { impl_->synth.skip(count); });
}

host::SampleSpan Sound::tickLength() const {
  return {SampleClock::samplesPerTickNumerator, SampleClock::samplesPerTickDenominator};
}

bool Sound::idle() const { return !impl_->player.running() && impl_->queue.empty() && impl_->synth.quiet(); }

bool Sound::settled() const { return !impl_->player.running() && impl_->queue.empty() && impl_->synth.settled(); }

void Sound::setLog(host::SoundLog* log) { impl_->log = log; }

}  // namespace console
