// SPDX-License-Identifier: MIT
// A scripted run on the page (a test hook): the run in virtual time that the
// headless host makes, by the same driver, so a script gives the same
// pictures, trace and samples on both. The page keeps the snapshots (read
// back from the canvas), the trace lines and every sample; the browser gets
// its turn now and then, and the page's own input is not the program's.
#pragma once

#include "host/virtual_time/virtual_run.h"
#include "host/web/web_host.h"

namespace host::web {

class ScriptedWebHost final : public WebHost, private VirtualRunHost {
 public:
  explicit ScriptedWebHost(WebSetup setup);

  void present(const Frame& frame) override;
  // Each call that moves virtual time may have run long: the browser gets
  // its turn after it when it is due one.
  std::optional<BiosKey> takeKey() override { return turnAfter(run_.takeKey()); }
  MouseReading mouse() override { return turnAfter(run_.mouse()); }
  ClockReading clock() override { return turnAfter(run_.clock()); }
  void letPass(std::chrono::microseconds span) override {
    run_.letPass(span);
    maybeYield();
  }
  void awaitAudio() override {
    run_.awaitAudio();
    maybeYield();
  }
  void attachAudio(AudioSource& source) override;
  void detachAudio() override { run_.detachAudio(); }
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;

  // The script is the only input and the sound is the page's record.
  void buttonDown(std::uint16_t) override {}
  void buttonUp(std::uint16_t) override {}

 private:
  void holdAudio() override { run_.bringSoundUp(); }
  void releaseAudio() override {}
  std::uint64_t now_us() const override { return run_.now_us(); }
  void programStarted() override { run_.programStarted(); }
  void programEnded() override { run_.programEnded(); }
  bool playAgain() override { return false; }
  void typed(std::span<const BiosKey>) override {}

  template <typename Result>
  Result turnAfter(Result result) {
    maybeYield();
    return result;
  }

  // What the run in virtual time asks of this host.
  void snapshot(const std::string& name) override;
  bool keepsSamples() const override { return true; }
  void takeSamples(std::span<const std::int16_t> samples) override;
  void tell(std::string_view line) override { warn(line); }

  VirtualRun run_;
};

}  // namespace host::web
