// SPDX-License-Identifier: MIT
// The SDL2 host: a real window, sound card, keyboard and mouse, wall-clock
// time. The program runs on the main thread, which serves the window (its
// events, drawing, the sound's start) whenever the program waits.
// THREADS.md beside this file says which thread owns what and which lock
// guards what.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/common/desktop_host.h"
#include "host/common/idle_rule.h"
#include "host/common/kept_games.h"
#include "host/common/keyboard_translator.h"
#include "host/common/output_file.h"
#include "host/common/recording_file.h"
#include "host/common/wav_writer.h"
#include "host/options.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/game_pads.h"
#include "host/sdl/input_state.h"
#include "host/sdl/pass_deadline.h"
#include "host/sdl/sample_ring.h"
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
  // Video must be initialised; `window` open.
  // `wav`: the open WAV file of --wav, or null.
  SdlHost(const HostOptions& options, std::unique_ptr<Window> window, std::chrono::steady_clock::time_point started,
          std::unique_ptr<WavWriter> wav);
  ~SdlHost() override;

  int run(const std::function<Ending()>& program) override;
  void present(const Frame& frame) override;
  // Call before run, from the main thread.
  void setIcon(const IconPicture& icon) override;
  std::optional<BiosKey> takeKey() override;
  MouseReading mouse() override;
  ClockReading clock() override;
  void letPass(std::chrono::microseconds span) override;
  void attachAudio(AudioSource& source) override;
  void detachAudio() override;
  void awaitAudio() override;
  // Only a run on the game's own time keeps a record (a trace, digests).
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;
  void recordTextCells(std::span<const std::uint16_t>) override {}
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  std::string fileSource(std::string_view name) override;

  // What a run on the game's own time (recorded, traced or replayed) is
  // made of; its files are open.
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
  // Before run: the run goes on the game's own time.
  void useGameTime(GameTimeParts parts);
  // Before run: the game is kept in the player's state folder. When the last
  // game was left unfinished, run asks first whether to continue it.
  void keepGames(GameTimeParts parts, std::unique_ptr<KeptGames> games);
  void setStartQuestion(StartQuestion question) override { startQuestion_ = std::move(question); }
  // (Nothing of a continued game is told until it is caught up with.)
  void narrate(std::string_view message, Urgency urgency) override {
    if (!gameTime_ || !gameTime_->catchingUp()) narration_->narrate(message, urgency);
  }
  void narrationStatus(const NarrationStatus& status) override { narration_->setStatus(status); }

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
  void holdAudio() override;
  void releaseAudio() override;

  // --- the window ---
  void saveWindowSettings();
  // Handles the window's events, draws what is due and starts the sound
  // when due, sleeping meanwhile: until `until` (none: no limit) or, when
  // `wakeOnInput`, until input comes that the program has not seen; and
  // always when the run is to close. Takes waiting events first, even with
  // `until` already past.
  void serve(std::optional<std::chrono::steady_clock::time_point> until, bool wakeOnInput);
  void drawIfDue();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  // A query key while narrating: answered, and not given to the program.
  bool answerQueryKey(const SDL_Event& event);
  // --- speech ---
  void startSpeech();
  // While speaking, the steps that begin a turn, a question or the end wait
  // (a few seconds at most) until the player has heard what came before.
  void holdForSpeech(std::string_view step);
  void startPads();
  void updateMouse();
  void takeScreenshot();
  bool takeNewPicture();
  void drainRecording();
  void finishRecording();
  void shutDown();

  // --- the program's calls ---
  void throwIfClosing();
  // What an empty poll looked at: input alone (which the host sees change)
  // or the clock too (which changes by itself).
  enum class PollOf { input, clock };
  // Returns after an empty poll, waiting briefly once the program only waits;
  // once it has only waited for input for a while, until input comes.
  void emptyPoll(PollOf what);
  // Something other than an empty poll: a pass, a key taken, a wait on the sound.
  void activity();
  std::uint64_t sinceStart_us() const;

  HostOptions options_;
  std::string settingsPath_;
  WindowPlace finalPlace_;  // the window as it was when it closed
  std::unique_ptr<Window> window_;
  EventWait events_;
  std::chrono::steady_clock::time_point started_;
  TimingLog timing_;

  InputState input_;
  KeyboardTranslator keyboard_;
  std::uint16_t mouseButtons_ = 0;
  PagePoint mousePoint_;

  // The latest picture from the program, waiting to be drawn.
  std::mutex pictureMutex_;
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

  PassDeadline passDeadline_;
  IdleRule idleRule_;
  bool clockPolled_ = false;  // the clock was read since the last activity

  // The recording: the ring the audio thread fills and the file it drains
  // into, both there from the start to the end of the run, or neither.
  std::unique_ptr<WavWriter> wav_;
  // The sound starts once the first picture is up (so that opening the
  // device does not hold the picture up), or sooner if the program waits
  // for it.
  void startAudioIfDue();
  bool audioOpened_ = false;
  bool audioWanted_ = false;

  std::unique_ptr<SampleRing> recording_;
  bool outputFailed_ = false;  // an output file could not be written
  bool handingOver_ = false;   // the run goes on in another program
  std::vector<std::int16_t> drainBuffer_;
  AudioOutput audio_;

  // A run on the game's own time: its sound is made on the program's thread
  // and reaches the device through `playback_`.
  class PlaybackSource;
  void paceTo(std::uint64_t now_us);
  // The kept game: the question asked when there is one to continue, then
  // the run on the game's own time set up. False when the window was closed
  // meanwhile.
  bool settleKeptGame();
  // Y (true), N (false), or the window closed (none).
  std::optional<bool> askToContinue();
  std::unique_ptr<KeptGames> keptGames_;
  GameTimeParts keptParts_;
  StartQuestion startQuestion_;
  bool finishGameTime(bool runEnds);
  GameTimeParts gameTimeParts_;
  std::unique_ptr<GameTimeRun> gameTime_;
  std::unique_ptr<SampleRing> playback_;
  // When the last sample written to `playback_` is due (the steady clock's
  // ticks): a pass's sound is made at its start, ahead of its time.
  std::atomic<std::chrono::steady_clock::rep> playbackEndDue_{0};
  // The game's sound has been silent for a while (the device may rest);
  // when it last sounded (program thread).
  std::atomic<bool> playbackQuiet_{false};
  std::chrono::steady_clock::time_point lastSound_;
  std::unique_ptr<PlaybackSource> playbackSource_;
  std::chrono::steady_clock::time_point gameTimeZero_;       // real time at the game time the run began at
  std::chrono::steady_clock::time_point lastGameTimeServe_;  // when the window was last served on it
  std::unique_ptr<WindowNarration> narration_ = std::make_unique<WindowNarration>();
  // The game controllers; started with the sound, once the first picture
  // is up (main thread).
  GamePads pads_;
  std::unique_ptr<VirtualPad> virtualPad_;
  std::uint32_t virtualPadEvent_ = 0;
};

// The run goes on the game's own time: something of it is recorded, traced
// or replayed.
bool wantsGameTime(const HostOptions& options);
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
