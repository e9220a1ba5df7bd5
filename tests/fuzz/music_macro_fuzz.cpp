// SPDX-License-Identifier: MIT
// The music macro language and tones on the sound service. Each line of the
// input is a text for playMusic, or "!F D" for playTone(F, D), or "~" for
// stopSound; a refused one is "Illegal function call" and the next line goes
// on. The host's waits let one player tick of sound go by at a time; a run
// ends after a bounded amount of sound, and a wait in which the player does
// nothing for longer than any entry lasts is a hang.
#include <cstdio>
#include <cstdlib>

#include "console/errors.h"
#include "console/sound/sound.h"
#include "fuzz_support.h"
#include "support/fake_host.h"

namespace {

constexpr std::uint64_t framesPerTick = 83;          // one player tick at 48 kHz, rounded up
constexpr std::uint64_t soundBudgetTicks = 200'000;  // about 6 minutes of sound per input
constexpr std::uint64_t hangTicks = 70'000;          // longer than the longest entry (65535 ticks)

class ActivityLog : public host::SoundLog {
 public:
  std::uint64_t events = 0;
  void played(std::uint64_t, bool, std::uint16_t, std::uint16_t) override { ++events; }
  void idled(std::uint64_t) override { ++events; }
  void stopped(std::uint64_t) override { ++events; }
};

struct Ended {};

class TickingHost : public testing_support::FakeHost {
 public:
  ActivityLog log;
  void awaitAudio() override {
    if (audio == nullptr) std::abort();
    audio->advance(framesPerTick);
    ++ticks_;
    if (log.events != seenEvents_) {
      seenEvents_ = log.events;
      quietTicks_ = 0;
    } else if (++quietTicks_ > hangTicks) {
      std::fprintf(stderr, "a wait for the sound never ends: the player does nothing\n");
      std::abort();
    }
    if (ticks_ > soundBudgetTicks) throw Ended{};
  }

 private:
  std::uint64_t ticks_ = 0;
  std::uint64_t seenEvents_ = 0;
  std::uint64_t quietTicks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TickingHost host;
  console::Sound sound{host};
  host.attachAudio(sound);
  sound.setLog(&host.log);
  try {
    for (const std::string& line : fuzz_support::split(fuzz_support::asText(data, size))) {
      try {
        if (line == "~") {
          sound.stopSound();
        } else if (!line.empty() && line[0] == '!') {
          char* end = nullptr;
          const long frequency = std::strtol(line.c_str() + 1, &end, 10);
          const float clockTicks = std::strtof(end, nullptr);
          sound.playTone(static_cast<int>(frequency), clockTicks);
        } else {
          sound.playMusic(line);
        }
      } catch (const console::ServiceError& error) {
        if (error.message != console::message::illegalFunctionCall) std::abort();
      }
    }
  } catch (const Ended&) {
  }
  sound.setLog(nullptr);
  host.detachAudio();
  return 0;
}
