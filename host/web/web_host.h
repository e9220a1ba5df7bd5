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
// Two kinds of run, each a host of its own on this one's page parts:
//   - played (PlayedWebHost): the game's own time kept up with by the real
//     time, input from the page, recorded as it goes, the sound handed to
//     the audio device as it is made; a recording watched is played back
//     the same way, at its pace;
//   - scripted (ScriptedWebHost, a test hook): the headless host's run in
//     virtual time, by the same driver, so a script gives the same pictures,
//     trace and samples as on the headless host; the page gives the browser
//     its turn now and then and keeps the snapshots, trace lines and samples.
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

// What both kinds of run share: the page's picture, files, programs,
// messages and events.
class WebHost : public HostBase {
 public:
  using Program = std::function<Ending()>;

  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // A program a hand-off may start, by its file name (e.g. "CREDIT.EXE").
  void addProgram(std::string name, Program program);

  int run(const Program& program) override;
  void present(const Frame& frame) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  void recordTextCells(std::span<const std::uint16_t> cells) override;
  void warn(std::string_view line) override;
  void narrate(std::string_view message, Urgency urgency) override;
  void narrationStatus(const NarrationStatus& status) override;

  // --- the page's side (event callbacks, the audio worklet) ---
  void keyDown(std::string_view key, std::string_view code, DomModifiers modifiers, bool& consumed);
  void typeKey(BiosKey key) { typed({&key, 1}); }  // the touch key bar
  virtual void buttonDown(std::uint16_t bit) = 0;
  virtual void buttonUp(std::uint16_t bit) = 0;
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

 protected:
  WebHost(WebSetup setup, bool scripted);

  const WebSetup& setup() const { return setup_; }
  // The SPEED file's contents the program reads.
  const std::string& speedText() const { return speedText_; }
  void setSpeedText(std::string text) { speedText_ = std::move(text); }
  bool hidden() const { return hidden_; }
  std::int16_t mouseX() const { return mouseX_; }
  std::int16_t mouseY() const { return mouseY_; }

  // The run's time, in microseconds since its start (the trace counts in it).
  virtual std::uint64_t now_us() const = 0;
  // A program starts in the run: one handed over to, or the first again.
  virtual void programStarted() = 0;
  // The program ended; its sound went with it.
  virtual void programEnded() = 0;
  // After the run ended: whether it starts again (when the player asks).
  virtual bool playAgain() = 0;
  // Keystrokes typed on the page.
  virtual void typed(std::span<const BiosKey> strokes) = 0;

  // A trace line, kept by the page (a test reads it), in ms since the start.
  void traceLine(std::string_view kind, std::string_view detail);
  // The trace line of a step entered, and the digest of the page then.
  void traceStep(std::string_view step, std::string_view detail);
  // Hands the thread to the browser for `wait_ms` (0: just its turn); the wait
  // ends early at new input or at the audio device's next report.
  enum class WakeOn { never = 0, input = 1, sound = 2, inputOrSound = 3 };
  void wait(double wait_ms, WakeOn wakeOn);
  // Gives the browser its turn when the program has run long without one.
  void maybeYield();

 private:
  void requestDraw();
  void drawRect(const PageRect& rect);
  void answer(NarrationQuery query);
  void showStatus();

  WebSetup setup_;
  std::string speedText_;
  bool scripted_;
  std::map<std::string, Program, std::less<>> programs_;
  double lastYield_ms_ = 0;
  bool hidden_ = false;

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
