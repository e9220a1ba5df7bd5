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
// One host for every run, on the game's own time (host/virtual_time/
// game_time_run.h, the headless host's driver), with its input from one of
// two sources:
//   - live: the page's keys, mouse, touch, controls and gamepad, taking effect
//     1 us into the next stretch of the game's time, with the real time made
//     to keep up with it; recorded as it goes, the sound handed to the audio
//     device as it is made;
//   - a script: a recording watched, played back the same way at its pace
//     (Esc stops watching, and a game of the player's own follows); or, as a
//     test hook, a headless script run as the headless host runs it, as fast
//     as the page goes (the browser gets its turn now and then), which keeps
//     the snapshots, trace lines and every sample, so a script gives the same
//     pictures, trace and samples as on the headless host.
//
// A hand-off starts the named program of the page in place of the ended one;
// a played run that ends offers the page's "play again".
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/common/host_base.h"
#include "host/common/keyboard_translator.h"
#include "host/common/narration_log.h"
#include "host/common/pad_mapping.h"
#include "host/host.h"
#include "host/page_region.h"
#include "host/virtual_time/game_time_run.h"
#include "host/virtual_time/recording.h"
#include "host/virtual_time/script.h"
#include "host/web/dom_keys.h"
#include "host/web/gamepad_buttons.h"

namespace host::web {

struct WebSetup {
  std::string speedText;                           // the SPEED file's contents
  std::optional<std::vector<ScriptEvent>> script;  // a scripted run, or the recording watched
  bool watch = false;                              // the script is a recording played back at its pace
  std::string ownSpeedText;                        // watching: the page's own SPEED, for a game after it
  std::string scriptName = "script";               // for messages about the script
  ClockReading startTime{12, 0, 0, 0};             // scripted: the time of day at the start
  std::string note;                                // a warning for the start (a recording cut short)
  bool continued = false;                          // the script is the page's kept game, to go on with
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
  std::optional<BiosKey> takeKey() override { return run_->takeKey(); }
  MouseReading mouse() override { return MouseReading{0, 0, run_->buttons()}; }
  ClockReading clock() override { return run_->clock(); }
  void letPass(std::chrono::microseconds span) override { run_->letPass(span); }
  void attachAudio(AudioSource& source) override { run_->attachAudio(source); }
  void detachAudio() override { run_->detachAudio(); }
  void awaitAudio() override { run_->awaitAudio(); }
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  void recordTextCells(std::span<const std::uint16_t> cells) override;
  void warn(std::string_view line) override;
  void narrate(std::string_view message, Urgency urgency) override;
  void narrationStatus(const NarrationStatus& status) override;

  // --- the page's side (event callbacks, the audio worklet) ---
  void keyDown(std::string_view key, std::string_view code, DomModifiers modifiers, bool& consumed);
  void typeKey(BiosKey key) { typed({&key, 1}); }  // the touch key bar
  void buttonDown(std::uint16_t bit) { holdButtons(static_cast<std::uint16_t>(held_ | bit)); }
  void buttonUp(std::uint16_t bit) { holdButtons(static_cast<std::uint16_t>(held_ & ~bit)); }
  void pointerAt(int x, int y);
  void visibilityChanged(bool hidden);
  // The page's "narrate" switch: while on, the query keys are the page's.
  void setNarrating(bool on);
  // The plain function key F`functionKey` pressed while a control of the
  // page has the focus: true when it was a query key, and answered.
  bool queryKey(int functionKey);
  // Whether a gamepad is connected: the status then says what its buttons do.
  void setPadConnected(bool connected);
  // A gamepad button of the standard layout (`index` in Gamepad.buttons)
  // went down or up.
  void padButton(int index, bool down);
  // The frame of the next animation frame of the page.
  void drawPending();

  // Makes the host the one the page's events and calls go to. Only once it
  // is whole: the page calls back into it at once (the audio device's state).
  void attachToPage();

 private:
  void holdAudio() override { run_->holdAudio(); }
  void releaseAudio() override {}

  // A new run from the start, the game's time at 0: played (the time of day
  // now and a new recording), or from the setup's script.
  enum class Source { live, script };
  void startRun(Source source);
  // After the run ended: whether it starts again (when the player asks).
  bool playAgain();

  // --- input ---
  void typed(std::span<const BiosKey> strokes);
  // The buttons held from now on, when they changed.
  void holdButtons(std::uint16_t held);
  // Input for the run; a wait for input ends.
  void give(const LiveEvent& event);

  // --- time and sound ---
  // The game's time is `now_us`: the real time catches up with it.
  void paceTo(std::uint64_t now_us);
  // Sound made; hands it to the page, ending at the page time `endDue_ms`
  // (none: it follows what was handed over before).
  void play(std::span<const std::int16_t> samples);
  void flushSound(std::optional<double> endDue_ms);
  // Hands the thread to the browser for `wait_ms` (0: just its turn); the wait
  // ends early at new input or at the audio device's next report.
  enum class WakeOn { never = 0, input = 1, sound = 2, inputOrSound = 3 };
  void wait(double wait_ms, WakeOn wakeOn);
  // Gives the browser its turn when the program has run long without one.
  void maybeYield();

  // --- the trace ---
  // A trace line, kept by the page (a test reads it), in ms since the start.
  void traceLine(std::string_view kind, std::string_view detail);
  // The trace line of a step entered, and the digest of the page then.
  void traceStep(std::string_view step, std::string_view detail);

  void requestDraw();
  void drawRect(const PageRect& rect);
  void answer(NarrationQuery query);
  void showStatus();

  WebSetup setup_;
  // A test script's run: not paced, its snapshots and samples kept, the
  // page's own input not the program's, no play again.
  bool scripted_;
  std::string speedText_;  // the SPEED file's contents the program reads
  std::map<std::string, Program, std::less<>> programs_;
  double lastYield_ms_ = 0;
  bool hidden_ = false;

  // The run, and the recording of a played one (null otherwise).
  std::unique_ptr<GameTimeRun> run_;
  std::unique_ptr<Recorder> recorder_;
  bool watching_ = false;
  bool continuing_ = false;          // the first run goes on with the page's kept game
  double zero_ms_ = 0;               // the page time the game's time 0 stands for
  bool inputWaiting_ = false;        // input came that the run takes at its next stretch
  std::uint16_t held_ = 0;           // the buttons held
  std::vector<std::int16_t> sound_;  // made and not yet handed to the page

  KeyboardTranslator keyboard_;
  std::int16_t mouseX_ = 0;
  std::int16_t mouseY_ = 0;
  // The mouse buttons each gamepad button holds down, until it comes up.
  std::array<std::uint16_t, standardPadButtons> padHeldBits_{};

  // Narration: the last message and status, for the query keys and the pad.
  NarrationLog narration_;
  NarrationStatus gameStatus_;  // as the game last gave it
  bool narrating_ = false;
  bool padConnected_ = false;
  Prompt prompt_ = Prompt::wait;

  // The picture: the last frame, and the rectangle not yet drawn.
  std::vector<std::uint8_t> indices_;
  std::array<Rgb, 16> palette_{};
  std::vector<std::uint8_t> rgba_;
  bool havePicture_ = false;
  PageRect dirty_;
  bool drawRequested_ = false;
};

// The host for the run the page asks for, played or scripted, attached to
// the page.
std::unique_ptr<WebHost> makeWebHost(WebSetup setup);

// Registers the host for the page's key, mouse, touch and visibility events.
void listenToPage(WebHost& host);

}  // namespace host::web
