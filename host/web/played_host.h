// SPDX-License-Identifier: MIT
// A played run on the page: wall-clock time, input from the page's keys,
// mouse, touch and controls, the sound fed to the audio worklet as it asks
// for it (or kept going by the clock while no device runs). An idle program
// hands the thread to the browser for longer the longer it idles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/button_latch.h"
#include "host/common/idle_rule.h"
#include "host/common/key_buffer.h"
#include "host/web/web_host.h"

namespace host::web {

class PlayedWebHost final : public WebHost {
 public:
  explicit PlayedWebHost(WebSetup setup);

  std::optional<BiosKey> takeKey() override;
  MouseReading mouse() override;
  ClockReading clock() override;
  void letPass(std::chrono::microseconds span) override;
  void attachAudio(AudioSource& source) override;
  void detachAudio() override { audio_ = nullptr; }
  void awaitAudio() override;
  void enterStep(std::string_view step, std::string_view detail) override { traceLine(step, detail); }
  void recordEvent(std::string_view kind, std::string_view detail) override { traceLine(kind, detail); }

  void buttonDown(std::uint16_t bit) override;
  void buttonUp(std::uint16_t bit) override;
  const std::int16_t* renderForDevice(int count) override;
  void audioDevice(Device state) override;

 private:
  void holdAudio() override;
  void releaseAudio() override {}
  std::uint64_t now_us() const override;
  void programStarted() override { activity(); }
  void programEnded() override { audio_ = nullptr; }
  bool playAgain() override;
  void typed(std::span<const BiosKey> strokes) override;

  void activity();
  void emptyPoll();
  void soundByClock();

  double start_ms_ = 0;

  KeyBuffer<> keys_;
  ButtonLatch buttons_;

  // Pacing.
  IdleRule idle_;
  std::uint64_t emptyPolls_ = 0;           // empty polls since the last activity
  std::optional<double> lastDeadline_ms_;  // the last pass deadline, page time

  // Sound.
  AudioSource* audio_ = nullptr;
  bool audioRunning_ = false;
  bool audioStarting_ = false;
  std::uint64_t audioStartingSince_us_ = 0;
  std::uint64_t lastDeviceRequest_us_ = 0;
  std::int64_t soundClockOffset_ = 0;  // without a device: samples ahead of the wall clock
  std::uint64_t samplesDone_ = 0;      // samples made or skipped since the source was attached
  std::vector<std::int16_t> sampleBuffer_;
};

}  // namespace host::web
