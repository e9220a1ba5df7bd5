// SPDX-License-Identifier: MIT
// The SDL2 host: a real window, sound card, keyboard and mouse. The game runs
// on its own time (host/virtual_time/game_time_run.h), as the headless host
// runs it, with the real time made to keep up: its input is what the window
// hands over, and each run can be recorded and replayed to the same game.
// The program runs on the main thread, which serves the window (its events,
// drawing, the sound's start) whenever the game's time waits for the real
// time. THREADS.md beside this file says which thread owns what and which
// lock guards what.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/desktop_host.h"
#include "host/common/kept_games.h"
#include "host/common/keyboard_translator.h"
#include "host/common/output_file.h"
#include "host/common/recording_file.h"
#include "host/common/wav_writer.h"
#include "host/options.h"
#include "host/sdl/alsa_messages.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/game_pads.h"
#include "host/sdl/message_box.h"
#include "host/sdl/timing_log.h"
#include "host/sdl/virtual_pad.h"
#include "host/sdl/window.h"
#include "host/sdl/window_narration.h"
#include "host/virtual_time/game_time_run.h"
#include "host/virtual_time/recording.h"

union SDL_Event;

namespace host::sdl {

class SdlHost final : public DesktopHost {
 public:
  // What a run is made of besides the window: played live or a recording
  // replayed, where it starts, and its files (open).
  struct GameTimeParts {
    GameTimeRun::Mode mode = GameTimeRun::Mode::live;
    ClockReading startTime;
    std::vector<ScriptEvent> events;  // replayed
    ResumeState resume;
    std::optional<RecordingHeader> recorded;  // replayed: its SPEED file is read
    std::string note;                         // a warning for the start
    std::unique_ptr<RecordingFile> recorder;
    std::unique_ptr<OutputFile> trace;
    std::unique_ptr<OutputFile> digests;
    std::size_t continuedBytes = 0;  // continued: the part of the file caught up with
  };

  // Video must be initialised; `window` open.
  // `wav`: the open WAV file of --wav, or null.
  SdlHost(const HostOptions& options, std::unique_ptr<Window> window, std::chrono::steady_clock::time_point started,
          std::unique_ptr<WavWriter> wav);
  ~SdlHost() override;

  // Before run, one of these two: the run is `parts`; or the game is kept in
  // the player's state folder, and when the last game was left unfinished,
  // run asks first whether to continue it.
  void useGameTime(GameTimeParts parts);
  void keepGames(GameTimeParts parts, std::unique_ptr<KeptGames> games);
  void setStartQuestion(StartQuestion question) override { startQuestion_ = std::move(question); }

  int run(const std::function<Ending()>& program) override;
  void present(const Frame& frame) override;
  // Call before run, from the main thread.
  void setIcon(const IconPicture& icon) override;
  std::optional<BiosKey> takeKey() override;
  // The place of the pointer is not part of the game's input: only the buttons.
  MouseReading mouse() override { return MouseReading{0, 0, run_->buttons()}; }
  ClockReading clock() override { return run_->clock(); }
  void letPass(std::chrono::microseconds span) override { run_->letPass(span); }
  void attachAudio(AudioSource& source) override { run_->attachAudio(source); }
  void detachAudio() override;
  void awaitAudio() override;
  // (Before some steps the game waits for the speech to catch up.)
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override { run_->recordEvent(kind, detail); }
  void recordTextCells(std::span<const std::uint16_t>) override {}
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  std::string fileSource(std::string_view name) override;
  // (Nothing of a continued game is told until it is caught up with.)
  void narrate(std::string_view message, Urgency urgency) override {
    if (!run_->catchingUp()) narration_->narrate(message, urgency);
  }
  void narrationStatus(const NarrationStatus& status) override;
  void showProblem(std::string_view title, std::string_view text) override { showProblemBox(title, text); }

  // The narration, its file opened. Call before run.
  void useNarration(std::unique_ptr<WindowNarration> narration) { narration_ = std::move(narration); }
  // A virtual game controller worked from a pipe, its pipe open. Call
  // before run.
  void useVirtualPad(std::unique_ptr<VirtualPad> pad, std::uint32_t eventType) {
    virtualPad_ = std::move(pad);
    virtualPadEvent_ = eventType;
  }

  // Where the window's settings are written at the end of the run (empty:
  // nowhere).
  void keepSettingsIn(std::string path) { settingsPath_ = std::move(path); }

 private:
  void holdAudio() override { run_->holdAudio(); }
  void releaseAudio() override {}

  // --- the window ---
  void saveWindowSettings();
  // Handles the window's events, draws what is due and starts the sound
  // when due, sleeping meanwhile: until `until` (none: no limit) or, when
  // `wakeOnInput`, until input comes; and always when the run is to close.
  // Takes waiting events first, even with `until` already past.
  void serve(std::optional<std::chrono::steady_clock::time_point> until, bool wakeOnInput);
  void drawIfDue();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  // A query key while narrating: answered, and not given to the program.
  bool answerQueryKey(const SDL_Event& event);
  // --- speech ---
  void startSpeech();
  void toggleSpeech();
  // While speaking, the steps that begin a turn, a question or the end wait
  // (a few seconds at most) until the player has heard what came before.
  void holdForSpeech(std::string_view step);
  void startPads();
  void startAudioIfDue();
  void takeScreenshot();
  bool takeNewPicture();
  void shutDown();

  // --- the game's input and time ---
  // Hands input to the game: it takes effect in the game's next stretch of
  // time.
  void give(const LiveEvent& event);
  void giveKey(BiosKey key);
  // The buttons held (the mouse's and the controllers'), when they changed.
  void giveButtons();
  void requestClose();
  // The game's time is `now_us`: the real time catches up with it.
  void paceTo(std::uint64_t now_us);
  void play(std::span<const std::int16_t> samples, std::uint64_t end_us);
  // The real time the game's time `game_us` stands for.
  std::chrono::steady_clock::time_point realTimeOf(std::uint64_t game_us) const;
  bool finishOutputs(bool runEnds);

  HostOptions options_;
  std::string settingsPath_;
  WindowPlace finalPlace_;  // the window as it was when it closed
  std::unique_ptr<Window> window_;
  EventWait events_;
  TimingLog timing_;

  // --- input ---
  KeyboardTranslator keyboard_;
  std::uint16_t mouseButtons_ = 0;  // the window's
  std::uint16_t buttonsGiven_ = 0;  // handed to the game last
  bool inputCame_ = false;          // since the game last went on
  bool closing_ = false;            // the run is to end

  // --- the picture: the latest from the program, waiting to be drawn ---
  std::vector<std::uint8_t> pictureIndices_;
  std::array<Rgb, 16> picturePalette_{};
  PageRegion pictureChanged_;  // changed since the window last took it
  bool pictureWaiting_ = false;
  bool havePicture_ = false;
  bool programPictureTaken_ = false;  // a picture of the program's is up
  bool firstFrameShown_ = false;
  bool windowNeedsDraw_ = false;  // the window lost its picture
  // Drawing: at most once per refresh, nothing before the first picture
  // unless it is slow to come.
  std::chrono::steady_clock::time_point loopStart_;
  std::chrono::steady_clock::time_point nextRedraw_;
  std::chrono::steady_clock::duration redrawSpacing_{};
  bool redraw_ = false;
  bool blankShown_ = false;

  // --- sound: made by the game as its time goes, played by the device ---
  std::unique_ptr<WavWriter> wav_;  // --wav: every sample the game makes
  AlsaMessages alsaMessages_;       // before the sound, so it outlasts it
  AudioOutput audio_;
  // The sound starts once the first picture is up (so that opening the
  // device does not hold the picture up), or sooner if the program waits
  // for it.
  bool audioOpened_ = false;
  bool audioWanted_ = false;
  bool outputFailed_ = false;  // an output file could not be written
  bool handingOver_ = false;   // the run goes on in another program

  // --- the game's time ---
  GameTimeParts parts_;
  std::unique_ptr<GameTimeRun> run_;
  std::chrono::steady_clock::time_point gameTimeZero_;  // real time at the game time the run began at
  std::chrono::steady_clock::time_point lastServe_;     // when the window was last served

  // --- the kept game ---
  // The question asked when there is one to continue, then the run set up.
  // False when the window was closed meanwhile.
  bool settleKeptGame();
  // Y (true), N (false), or the window closed (none).
  std::optional<bool> askToContinue();
  std::unique_ptr<KeptGames> keptGames_;
  GameTimeParts keptParts_;
  StartQuestion startQuestion_;
  std::vector<LiveEvent> answers_;  // input while the question is asked

  std::unique_ptr<WindowNarration> narration_ = std::make_unique<WindowNarration>();
  // The game controllers; started with the sound, once the first picture
  // is up (main thread).
  GamePads pads_;
  std::unique_ptr<VirtualPad> virtualPad_;
  std::uint32_t virtualPadEvent_ = 0;
};

// Whether the window keeps the game it plays in the player's state folder:
// a game not recorded, replayed or continued from a file of the player's.
bool keepsGames(const HostOptions& options);
// Reads the recording replayed, opens the recording, trace and digests
// files. On failure returns false with `error` (one line).
bool prepareGameTime(const HostOptions& options, SdlHost::GameTimeParts& parts, std::string& error);

// Starts SDL's video on a driver that shows a window to the user. On
// failure sets `cause` to one line.
bool startVideo(std::string& cause);

}  // namespace host::sdl
