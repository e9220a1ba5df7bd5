// SPDX-License-Identifier: MIT
// A run on the game's own time takes live input, records it, and the
// recording replayed by the headless host gives the program the same input
// at the same calls: keys (typed ahead and one at a time), a click quicker
// than a poll, buttons held, and the close.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "host/common/pc_keys.h"
#include "host/common/recording_file.h"
#include "host/virtual_time/game_time_run.h"
#include "host/virtual_time/recording.h"

namespace {

using headless_test::ScratchFolder;
using host::LiveEvent;

// What a program sees, call by call: a pacing loop that polls the keys and
// the mouse, reads the clock now and then and pauses every few passes (with
// long stretches of nothing but polls, where the idle rule steps in).
template <class Run>
std::vector<std::string> whatTheProgramSees(Run&& takeKey, Run&& buttons, Run&& clock, Run&& pause) {
  std::vector<std::string> seen;
  for (int call = 0; call < 6000; ++call) {
    try {
      const std::string what = takeKey() + buttons() + (call % 97 == 0 ? clock() : "");
      if (!what.empty()) seen.push_back(std::to_string(call) + what);
      if (call % 400 < 40) pause();
    } catch (const host::CloseRequested&) {
      seen.push_back(std::to_string(call) + " closed");
      break;
    }
  }
  return seen;
}

std::string keyText(const std::optional<host::BiosKey>& key) {
  return key ? " key " + std::to_string(key->charCode) : "";
}
std::string buttonsText(std::uint16_t buttons) { return buttons ? " buttons " + std::to_string(buttons) : ""; }
std::string clockText(const host::ClockReading& clock) {
  return " clock " + std::to_string(clock.seconds) + "." + std::to_string(clock.hundredths);
}

TEST(GameTimeRun, ARecordingReplaysHeadlessToTheSameCalls) {
  const ScratchFolder folder("game_time_run");
  const std::string path = (folder / "game.rec").string();
  // Live input as it comes between the program's calls: handed over as the
  // nth stretch of time ends (the host waits there), it takes effect in the
  // next.
  struct Arrival {
    int stretch;
    std::vector<LiveEvent> events;
  };
  const LiveEvent a{LiveEvent::Kind::key, *host::parseKeyName("a"), 0};
  const LiveEvent b{LiveEvent::Kind::key, *host::parseKeyName("b"), 0};
  const auto press = [](std::uint16_t held) { return LiveEvent{LiveEvent::Kind::buttons, {}, held}; };
  const std::vector<Arrival> arrivals = {
      {3, {a}},                      // a key at once
      {900, {a, b, b}},              // keys typed ahead
      {1500, {press(1), press(0)}},  // a click quicker than a poll
      {2100, {press(2)}},            // a button held ...
      {2600, {press(0), b}},         // ... released, and a key with it
      {4300, {LiveEvent{LiveEvent::Kind::close, {}, 0}}},
  };

  std::vector<std::string> live;
  {
    host::RecordingHeader header;
    header.version = std::string(host::gameVersion());
    header.startTime = host::ClockReading{10, 20, 30, 40};
    header.speed.bytes = {'1', '\n'};
    host::RecordingFile recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, false, header, error)) << error;
    int stretch = 0;
    std::size_t next = 0;
    host::GameTimeRun::Hooks hooks;
    host::GameTimeRun* running = nullptr;
    hooks.pace = [&](std::uint64_t) {
      if (next < arrivals.size() && arrivals[next].stretch == stretch) {
        for (const LiveEvent& event : arrivals[next].events) running->input(event);
        ++next;
      }
      ++stretch;
    };
    host::GameTimeRun run(host::GameTimeRun::Mode::live, header.startTime, {}, {}, hooks);
    running = &run;
    run.setOutputs(&recorder, nullptr, nullptr);
    std::function<std::string()> takeKey = [&] { return keyText(run.takeKey()); };
    std::function<std::string()> buttons = [&] { return buttonsText(run.buttons()); };
    std::function<std::string()> clock = [&] { return clockText(run.clock()); };
    std::function<std::string()> pause = [&] {
      run.letPass(std::chrono::microseconds(1000));
      return std::string();
    };
    live = whatTheProgramSees(takeKey, buttons, clock, pause);
    recorder.end();
    ASSERT_TRUE(recorder.finish(error)) << error;
    ASSERT_EQ(next, arrivals.size()) << "every arrival came";
  }
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.back().substr(live.back().find(' ')), " closed");

  const std::string text = headless_test::fileText(path);
  const host::LoadedScript script = host::loadScript(text, "game.rec");
  ASSERT_EQ(script.error, "");
  ASSERT_TRUE(script.recorded.has_value());
  host::HeadlessSetup setup;
  setup.options.headless = true;
  setup.options.scriptPath = "game.rec";
  setup.options.startTime = script.recorded->startTime;
  setup.recorded = script.recorded;
  setup.events = script.events;
  host::HeadlessHost headless(std::move(setup));
  std::string error;
  ASSERT_TRUE(headless.openOutputs(error)) << error;
  std::function<std::string()> takeKey = [&] { return keyText(headless.takeKey()); };
  std::function<std::string()> buttons = [&] { return buttonsText(headless.mouse().buttons); };
  std::function<std::string()> clock = [&] { return clockText(headless.clock()); };
  std::function<std::string()> pause = [&] {
    headless.letPass(std::chrono::microseconds(1000));
    return std::string();
  };
  EXPECT_EQ(whatTheProgramSees(takeKey, buttons, clock, pause), live) << text;
}

// A person may press a key at any moment: a live run waits as long as the
// program does, a poll at a time (no jump ahead to a wait's end, no idle
// end), and a key that comes after a long wait is taken at the next poll.
TEST(GameTimeRun, ALiveRunWaitsForInputAsLongAsItTakes) {
  std::uint64_t stretches = 0;
  const std::uint64_t keyAt = 700'000;  // about 11.7 minutes of polls
  host::GameTimeRun::Hooks hooks;
  host::GameTimeRun* running = nullptr;
  // Handed over as the stretch before the key's ends.
  hooks.pace = [&](std::uint64_t) {
    if (++stretches == keyAt - 1) running->input(LiveEvent{LiveEvent::Kind::key, *host::parseKeyName("a"), 0});
  };
  host::GameTimeRun run(host::GameTimeRun::Mode::live, host::ClockReading{12, 0, 0, 0}, {}, {}, hooks);
  running = &run;
  std::optional<host::BiosKey> key;
  std::uint64_t polls = 0;
  while (!key && polls < 2 * keyAt) {
    key = run.takeKey();
    ++polls;
  }
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(polls, keyAt) << "one stretch of time per poll";
  // 5 ms of 1 us polls, then idle: each poll lasted 1 ms, none jumped ahead.
  const std::uint64_t expected_us = 5'000 + (keyAt - 5'000) * 1'000;
  EXPECT_GT(run.now_us(), host::VirtualRun::idleEnd_us);
  EXPECT_GE(run.now_us(), expected_us - 2'000);
  EXPECT_LE(run.now_us(), expected_us + 2'000);
}

}  // namespace
