// SPDX-License-Identifier: MIT
// The web host: the game on a web page, compiled to WebAssembly. The page's
// canvas shows the frames, its key, mouse and touch events are the keyboard
// and the mouse, Web Audio plays the sound.
//
// The program runs on the page's own thread. Every wait (a pass, an idle
// poll, a wait for the sound) hands the thread back to the browser until its
// time is up (Asyncify unwinds the program's stack and winds it up again), so
// the page stays live and a waiting program costs next to nothing.
//
// Two kinds of run:
//   - played: wall-clock time, input from the page, the sound fed to the
//     audio worklet as it asks for it;
//   - scripted (a test hook): the headless host's script and its virtual
//     time, by the same rules, so a script gives the same pictures, trace and
//     samples as on the headless host; the page gives the browser its turn
//     now and then and keeps the snapshots, trace lines and samples.
//
// A hand-off starts the named program of the page in place of the ended one;
// a played run that ends offers the page's "play again".
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/common/button_latch.h"
#include "host/common/host_base.h"
#include "host/common/idle_rule.h"
#include "host/common/key_buffer.h"
#include "host/common/keyboard_translator.h"
#include "host/host.h"
#include "host/page_region.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/script_schedule.h"
#include "host/web/dom_keys.h"

namespace host::web {

struct WebSetup {
  std::string speedText;                           // the SPEED file's contents
  std::optional<std::vector<ScriptEvent>> script;  // a scripted run
  std::string scriptName = "script";               // for messages about the script
  ClockReading startTime{12, 0, 0, 0};             // scripted: the time of day at the start
  std::string note;                                // a warning for the start (a recording cut short)
};

class WebHost final : public HostBase {
 public:
  using Program = std::function<Ending()>;

  explicit WebHost(WebSetup setup);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // A program a hand-off may start, by its file name (e.g. "CREDIT.EXE").
  void addProgram(std::string name, Program program);

  int run(const Program& program) override;
  void present(const Frame& frame) override;
  std::optional<BiosKey> takeKey() override;
  MouseReading mouse() override;
  ClockReading clock() override;
  void letPass(std::chrono::microseconds span) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  void attachAudio(AudioSource& source) override;
  void detachAudio() override;
  void awaitAudio() override;
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;
  void recordTextCells(std::span<const std::uint16_t> cells) override;
  void warn(std::string_view line) override;

  // --- the page's side (event callbacks, the audio worklet) ---
  void keyDown(std::string_view key, std::string_view code, DomModifiers modifiers, bool& consumed);
  void typeKey(BiosKey key);  // the touch key bar
  void buttonDown(std::uint16_t bit);
  void buttonUp(std::uint16_t bit);
  void pointerAt(int x, int y);
  void visibilityChanged(bool hidden);
  // Samples for the audio device: `count` more, made now. Null without sound.
  const std::int16_t* renderForDevice(int count);
  // The device's state: stopped (the clock keeps the sound going), running
  // (its requests do), or starting again (the sound waits for it).
  enum class Device { stopped, running, starting };
  void audioDevice(Device state);
  // The frame of the next animation frame of the page.
  void drawPending();

 private:
  void holdAudio() override;
  void releaseAudio() override {}
  void traceLine(std::string_view kind, std::string_view detail);

  bool scripted() const { return setup_.script.has_value(); }
  std::uint64_t now_us() const;
  void wait(double ms, bool wakeOnInput);
  void maybeYield();
  void inputArrived();
  void pushKey(BiosKey key);
  void requestDraw();
  void drawRect(const PageRect& rect);

  // Played runs.
  void activity();
  void emptyPollPlayed();
  void soundByClock();

  // Scripted runs: the headless host's rules of virtual time.
  void beginPoll();
  void endEmptyPoll();
  void throwIfClosing();
  void advanceTo(std::uint64_t target_us);
  void fireDueEvents();
  void fire(const ScriptEvent& event);
  bool scriptUsedUp() const;
  void bringSoundUp();
  void feedSamples(const std::int16_t* samples, std::size_t count);

  WebSetup setup_;
  std::map<std::string, Program, std::less<>> programs_;
  double startMs_ = 0;
  double lastYieldMs_ = 0;
  bool hidden_ = false;

  // Input.
  KeyBuffer<> keys_;
  KeyboardTranslator keyboard_;
  ButtonLatch buttons_;
  std::int16_t mouseX_ = 0;
  std::int16_t mouseY_ = 0;

  // Pacing.
  IdleRule idle_;
  std::uint64_t emptyPolls_ = 0;          // played runs: empty polls since the last activity
  std::optional<double> lastDeadlineMs_;  // the last pass deadline, page time

  // The picture: the last frame, and the rectangle not yet drawn.
  std::vector<std::uint8_t> indices_;
  std::array<Rgb, 16> palette_{};
  std::vector<std::uint8_t> rgba_;
  bool havePicture_ = false;
  PageRect dirty_;
  bool drawRequested_ = false;

  // Sound.
  AudioSource* audio_ = nullptr;
  bool audioRunning_ = false;
  bool audioStarting_ = false;
  std::uint64_t audioStartingSince_us_ = 0;
  std::uint64_t lastDeviceRequest_us_ = 0;
  std::int64_t soundClockOffset_ = 0;  // played runs without a device: samples ahead of the wall clock
  std::uint64_t firstSample_ = 0;      // scripted: the sample this program's sound starts at
  std::uint64_t samplesDone_ = 0;      // samples made or skipped since the source was attached
  std::vector<std::int16_t> sampleBuffer_;

  // Scripted runs.
  std::uint64_t virtualNow_us_ = 0;
  ScriptSchedule schedule_;  // no events on played runs
  bool closePending_ = false;
};

// Registers the host for the page's key, mouse, touch and visibility events.
void listenToPage(WebHost& host);

}  // namespace host::web
