// SPDX-License-Identifier: MIT
// A played run on the page, on the game's own time: the run in virtual time
// that the headless host makes, by the same driver, with the page's real
// time made to keep up with it, so that what the game does depends on its
// input alone. The input the page takes (keys, mouse, touch, controls, a
// gamepad) takes effect 1 us into the next stretch of the game's time, and
// goes to the run's recording at that time: a recording the page keeps, that
// the player can save, and that replays the same game in any host.
//
// A recording watched (the page's replay) is played back the same way: its
// events take effect at their times, with its time of day and SPEED, and
// the player can only stop watching (Esc), after which the page offers a
// game of their own.
//
// The sound is made up to the game's time and handed to the audio device as
// it is made; the device never holds the game up. A program that only waits
// for a key lets the real time run ahead (nothing it does shows the time go
// by), so a waiting page costs next to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/virtual_time/game_time_run.h"
#include "host/virtual_time/recording.h"
#include "host/web/web_host.h"

namespace host::web {

class PlayedWebHost final : public WebHost {
 public:
  explicit PlayedWebHost(WebSetup setup);

  void present(const Frame& frame) override;
  std::optional<BiosKey> takeKey() override { return run_->takeKey(); }
  MouseReading mouse() override { return MouseReading{0, 0, run_->buttons()}; }
  ClockReading clock() override { return run_->clock(); }
  void letPass(std::chrono::microseconds span) override { run_->letPass(span); }
  void attachAudio(AudioSource& source) override { run_->attachAudio(source); }
  void detachAudio() override { run_->detachAudio(); }
  void awaitAudio() override { run_->awaitAudio(); }
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;

  void buttonDown(std::uint16_t bit) override;
  void buttonUp(std::uint16_t bit) override;

 private:
  void holdAudio() override { run_->holdAudio(); }
  void releaseAudio() override {}
  std::uint64_t now_us() const override { return run_->now_us(); }
  void programStarted() override { run_->programStarted(); }
  void programEnded() override { run_->programEnded(); }
  bool playAgain() override;
  void typed(std::span<const BiosKey> strokes) override;
  // The buttons held from now on, when they changed.
  void holdButtons(std::uint16_t held);
  // Input for the run; a wait for input ends.
  void give(const LiveEvent& event);

  // A new run from the start: the game's time at 0; played, the time of
  // day now and a new recording; watched, the recording's.
  void startRun(bool watch);
  void narrate(std::string_view message, Urgency urgency) override;
  void paceTo(std::uint64_t now_us);
  void play(std::span<const std::int16_t> samples);
  // Hands the sound made to the page; it ends at the page time `endDue_ms`
  // (none: it follows what was handed over before).
  void flushSound(std::optional<double> endDue_ms);

  std::unique_ptr<GameTimeRun> run_;
  std::unique_ptr<Recorder> recorder_;  // null while watching
  bool watching_ = false;
  bool continuing_ = false;  // the first run goes on with the page's kept game

  // Input came that the run takes at its next stretch of time.
  bool inputWaiting_ = false;
  std::uint16_t held_ = 0;

  // The page time (ms) the game's time 0 stands for.
  double zero_ms_ = 0;

  // Sound made and not yet handed to the page.
  std::vector<std::int16_t> sound_;
};

}  // namespace host::web
