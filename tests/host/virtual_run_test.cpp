// SPDX-License-Identifier: MIT
// The run in virtual time on its own, with a host that only records what the
// driver hands it: what a page's scripted run and the headless host both
// rely on beyond a single program (the hand-off to the next program on the
// same run), and what the driver tells its host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/timebase.h"
#include "host/virtual_time/audio_clock.h"
#include "host/virtual_time/virtual_run.h"

namespace {

class RecordingRunHost final : public host::VirtualRunHost {
 public:
  const host::VirtualRun* run = nullptr;
  bool keeps = true;
  std::vector<std::pair<std::string, std::uint64_t>> snapshots;  // name, when
  std::size_t samples = 0;
  std::size_t soundingSamples = 0;  // of them not zero
  std::vector<std::string> lines;

  void snapshot(const std::string& name) override { snapshots.emplace_back(name, run->now_us()); }
  bool keepsSamples() const override { return keeps; }
  void takeSamples(std::span<const std::int16_t> taken) override {
    samples += taken.size();
    soundingSamples +=
        static_cast<std::size_t>(std::count_if(taken.begin(), taken.end(), [](auto s) { return s != 0; }));
  }
  void tell(std::string_view line) override { lines.emplace_back(line); }
};

class CountingSource : public host::AudioSource {
 public:
  std::uint64_t rendered = 0;
  std::uint64_t advanced = 0;
  void render(std::span<std::int16_t> out) override {
    std::fill(out.begin(), out.end(), std::int16_t{1});
    rendered += out.size();
  }
  void advance(std::uint64_t frames) override { advanced += frames; }
  void setLog(host::SoundLog*) override {}
  host::SampleSpan tickLength() const override {
    return {host::timebase::samplesPerTickNumerator, host::timebase::samplesPerTickDenominator};
  }
};

host::VirtualRunSetup setupOf(const std::string& scriptText, const std::string& scriptName = "run.script") {
  host::ParsedScript script = host::parseScript(scriptText, scriptName);
  EXPECT_EQ(script.error, "");
  host::VirtualRunSetup setup;
  setup.events = std::move(script.events);
  setup.scriptName = scriptName;
  return setup;
}

// Polls the mouse until the run ends; returns whether it did within `limit_us`.
bool pollsUntilTheEnd(host::VirtualRun& run, std::uint64_t limit_us) {
  try {
    while (run.now_us() < limit_us) run.mouse();
  } catch (const host::CloseRequested&) {
    return true;
  }
  return false;
}

// A program handed over to on the same run (the page's hand-off) starts
// afresh: the keys typed ahead still wait for it, its wait for input counts
// from its own start, and its sound's clock starts with it (not with the
// sound's attaching), as in a run resumed by another process.
TEST(VirtualRun, AProgramHandedOverToStartsItsWaitAndItsSoundAfresh) {
  RecordingRunHost recorder;
  host::VirtualRun run(setupOf("0 text ab\n"), recorder);
  recorder.run = &run;
  CountingSource first;
  run.attachAudio(first);
  EXPECT_EQ(run.takeKey(), (host::BiosKey{'a', 0x1E}));
  // Nine minutes of waiting for input in the first program (a pass does not
  // end a wait).
  run.mouse();
  run.letPass(std::chrono::minutes(9));
  run.detachAudio();
  EXPECT_EQ(first.rendered, host::audio_clock::samplesAt(run.now_us()));
  run.programEnded();

  const std::uint64_t handedOver_us = run.now_us();
  run.programStarted();
  EXPECT_EQ(run.programStart_us(), handedOver_us);
  run.letPass(std::chrono::milliseconds(10));
  CountingSource second;
  run.attachAudio(second);
  run.letPass(std::chrono::milliseconds(1));
  run.bringSoundUp();
  EXPECT_EQ(second.rendered, host::audio_clock::samplesAt(run.now_us()) - host::audio_clock::samplesAt(handedOver_us));
  EXPECT_TRUE(pollsUntilTheEnd(run, handedOver_us + 2 * host::VirtualRun::idleEnd_us));
  EXPECT_GE(run.now_us(), handedOver_us + host::VirtualRun::idleEnd_us);
  EXPECT_LT(run.now_us(), handedOver_us + host::VirtualRun::idleEnd_us + 20'000);
  EXPECT_EQ(run.takeKey(), (host::BiosKey{'b', 0x30}));
  EXPECT_EQ(recorder.samples, first.rendered + second.rendered);
}

// The sound up to the virtual time: rendered for a host that keeps the
// samples; moved on by as many for one that does not; and once it has
// settled (nothing left that could change a sample) moved on too, the host
// taking silence (by default as zeros).
TEST(VirtualRun, TheSoundIsRenderedOrMovedOnUpToTheVirtualTime) {
  class Source final : public CountingSource {
   public:
    bool quiet = false;
    bool settled() const override { return quiet; }
  };
  struct Case {
    const char* what;
    bool keeps;
    bool settled;
    bool rendered;
    bool sounding;  // what the host took sounds
  };
  const Case cases[] = {
      {"kept", true, false, true, true},
      {"not kept", false, false, false, false},
      {"settled", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingRunHost recorder;
    recorder.keeps = c.keeps;
    host::VirtualRun run(setupOf(""), recorder);
    Source source;
    source.quiet = c.settled;
    run.attachAudio(source);
    run.letPass(std::chrono::seconds(25));
    run.awaitAudio();
    const std::uint64_t samples = host::audio_clock::samplesAt(run.now_us());
    EXPECT_EQ(source.rendered + source.advanced, samples);
    EXPECT_EQ(source.rendered, c.rendered ? samples : 0u);
    EXPECT_EQ(recorder.samples, c.keeps ? samples : 0u);
    EXPECT_EQ(recorder.soundingSamples, c.sounding ? samples : 0u);
  }
}

// Snapshots are the host's, at their time; the warning about an event that
// never came due names the script escaped, whatever its name holds.
TEST(VirtualRun, TellsItsHostSnapshotsAndWarningsSafely) {
  struct Case {
    std::string scriptName;
    std::string shownAs;
  };
  const Case cases[] = {
      {"run.script", "run.script"},
      {"odd\x1b[2Jname\n.script", "odd\\x1B[2Jname\\n.script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownAs);
    RecordingRunHost recorder;
    host::VirtualRun run(setupOf("5 snapshot first\n+5 snapshot second\n@neverEntered key x\n", c.scriptName),
                         recorder);
    recorder.run = &run;
    EXPECT_TRUE(pollsUntilTheEnd(run, 2 * host::VirtualRun::idleEnd_us));
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {{"first", 5000}, {"second", 10000}};
    EXPECT_EQ(recorder.snapshots, expected);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], c.shownAs +
                                     ":3: the event never came due: no entry into neverEntered followed the "
                                     "previous event");
  }
}

}  // namespace

// How long the program has waited for input alone, for a host whose real
// time may run ahead meanwhile: only once it is idle, only while it polls
// nothing but the keys and the mouse, draws nothing and nothing sounds.
TEST(VirtualRun, TellsHowLongTheProgramHasWaitedForInputAlone) {
  class LiveHost final : public host::VirtualRunHost {
   public:
    void snapshot(const std::string&) override {}
    bool keepsSamples() const override { return false; }
    void takeSamples(std::span<const std::int16_t>) override {}
    void tell(std::string_view) override {}
    bool inputFromOutside() const override { return true; }
  };
  class Source final : public CountingSource {
   public:
    bool sounding = false;
    bool idle() const override { return !sounding; }
  };
  enum class Also { nothing, draws, readsTheClock, passes, sounds };
  struct Case {
    const char* what;
    Also also;
    bool waitsForInputAlone;
  };
  const Case cases[] = {
      {"only polls", Also::nothing, true},
      {"draws at each poll", Also::draws, false},
      {"reads the clock", Also::readsTheClock, false},
      {"lets time pass", Also::passes, false},
      {"a tune plays on", Also::sounds, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveHost live;
    host::VirtualRun run(setupOf(""), live);
    Source source;
    source.sounding = c.also == Also::sounds;
    run.attachAudio(source);
    EXPECT_EQ(run.awaitingInputOnlyFor_us(), 0u);
    const std::uint64_t start_us = run.now_us();
    while (run.now_us() - start_us < 300'000) {
      run.takeKey();
      run.mouse();
      if (c.also == Also::draws) run.drew();
      if (c.also == Also::readsTheClock) run.clock();
      if (c.also == Also::passes) run.letPass(std::chrono::milliseconds(27));
    }
    if (c.waitsForInputAlone) {
      EXPECT_GE(run.awaitingInputOnlyFor_us(), 290'000u);
      EXPECT_LE(run.awaitingInputOnlyFor_us(), 300'000u);
    } else {
      EXPECT_EQ(run.awaitingInputOnlyFor_us(), 0u);
    }
  }
}
