// SPDX-License-Identifier: MIT
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "host/common/command_line.h"
#include "host/common/kept_games.h"
#include "host/common/local_files.h"
#include "host/common/output_door.h"
#include "host/common/query_keys.h"
#include "host/common/quoted.h"
#include "host/common/script_file.h"
#include "host/common/settings_file.h"
#include "host/common/stop_signals.h"
#include "host/common/time_of_day.h"
#include "host/sdl/launch_window.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_key_press.h"
#include "host/sdl/timing_log.h"
#include "host/virtual_time/continued_game.h"

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// The local time of day now, as the PC's clock gives it.
ClockReading localClockNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  return ClockReading{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                      static_cast<int>(std::clamp<long long>(hundredths, 0, 99))};
}

// The event loop wakes at least this often while the start-up's steps are
// due; otherwise it sleeps until an event, a wake or a redraw is due.
constexpr auto longestEventWaitStarting = std::chrono::milliseconds(100);
// How often game controllers are read while one is connected, and while none is.
constexpr auto padPollWithPad = std::chrono::milliseconds(1);
constexpr auto padPollWithout = std::chrono::milliseconds(1000);
// Spacing of redraws as a share of the refresh period, so that a display
// without vertical sync is not redrawn faster than it refreshes.
constexpr double redrawSpacingShare = 0.9;
// How long the window may stay undrawn waiting for the program's first
// picture before a blank page is shown.
constexpr auto blankPageDelay = std::chrono::milliseconds(250);
// The offsets of the first and one past the last byte in which a and b
// differ, or {count, count} when they are equal; eight bytes at a time.
std::pair<std::size_t, std::size_t> differingSpan(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  const auto word = [](const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  };
  std::size_t first = 0;
  while (first + 8 <= count && word(a + first) == word(b + first)) first += 8;
  while (first < count && a[first] == b[first]) ++first;
  if (first == count) return {count, count};
  std::size_t end = count;
  while (end >= first + 8 && word(a + end - 8) == word(b + end - 8)) end -= 8;
  while (end > first && a[end - 1] == b[end - 1]) --end;
  return {first, end};
}

// Copies the pixels of `changed` that differ from `picture` into it; returns
// the part that really differed (per rectangle, the rows and columns from
// the first difference to the last).
PageRegion copyChangedRows(std::span<const std::uint8_t> indices, const PageRegion& changed,
                           std::vector<std::uint8_t>& picture) {
  PageRegion differed;
  for (const PageRect& area : changed.rects()) {
    int first = -1;
    int last = -1;
    int left = area.right();
    int right = area.x;
    const auto width = static_cast<std::size_t>(area.width);
    for (int y = area.y; y < area.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * Frame::width + static_cast<std::size_t>(area.x);
      const std::uint8_t* from = indices.data() + start;
      std::uint8_t* to = picture.data() + start;
      const auto [begin, end] = differingSpan(from, to, width);
      if (begin == end) continue;
      std::copy(from + begin, from + end, to + begin);
      left = std::min(left, area.x + static_cast<int>(begin));
      right = std::max(right, area.x + static_cast<int>(end));
      if (first < 0) first = y;
      last = y;
    }
    if (first >= 0) differed.add(PageRect{left, first, right - left, last - first + 1});
  }
  return differed;
}

}  // namespace

SdlHost::SdlHost(const HostOptions& options, std::unique_ptr<Window> window, Clock::time_point started,
                 std::unique_ptr<WavWriter> wav)
    : options_(options),
      window_(std::move(window)),
      events_(window_ ? window_->sdlWindow() : nullptr),
      timing_(TimingLog::wanted(), started),
      wav_(std::move(wav)),
      audio_(OutputLevel{options.volumePercent, options.mute}, [this](std::string_view line) { warn(line); }),
      pads_(GamePads::Effects{[this](BiosKey key) { giveKey(key); },
                              [this](NarrationQuery query) { narration_->answer(query); },
                              [this](std::string_view name, bool connected) {
                                narration_->padConnection(name, connected, pads_.anyConnected());
                              }}) {
  setProgramName(options.programName);
  pads_.setFaceButtons(options.swapFaceButtons ? FaceButtons::swapped : FaceButtons::standard);
  pictureIndices_.assign(static_cast<std::size_t>(Frame::width) * Frame::height, 0);
}

SdlHost::~SdlHost() { shutDown(); }

// --- the run ---

int SdlHost::run(const std::function<Ending()>& program) {
  if (!parts_.note.empty()) warn(parts_.note);
  narration_->onReaderGone([this](const std::string& line) { warn(line); });
  if (options_.speak) startSpeech();
  // Narrating, the player hears the query keys named after the game's first
  // line (once a run: not again by the program handed over to).
  if (options_.resumeState.empty()) {
    narration_->announceAfterFirst(std::string(queryKeysHelp) + " Ctrl+S turns the speech " +
                                   (options_.speak ? "off." : "on."));
  }
  std::string error;
  const bool drawing = window_->startDrawing(error);
  timing_.startupStep("drawing set up");
  timing_.reached("drawing set up");
  if (!drawing) {
    warn("cannot draw into the window: " + error);
    requestClose();
  }
  redrawSpacing_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(window_->refreshPeriod_s() * redrawSpacingShare));
  loopStart_ = Clock::now();
  nextRedraw_ = loopStart_;
  // A stop signal wakes the wait for events too.
  wakeOnStopSignal(events_.signalWakeFd());
  // A kept game left unfinished is offered before the program starts;
  // closing the window meanwhile ends the run with nothing touched. Only the
  // game asks (it gives the question): the companion started on its own
  // plays no game to keep or continue.
  const bool keeps = keptGames_ && !startQuestion_.spoken.empty();
  if (keeps && drawing && !settleKeptGame()) {
    shutDown();
    return 0;
  }
  if (!run_) useGameTime(std::move(keptParts_));
  gameTimeZero_ = Clock::now();
  // The program runs on this thread; the window is served whenever it waits.
  const Ending ending = runGuarded(program);
  handingOver_ = !ending.execProgram.empty();
  shutDown();
  if (!finishOutputs(ending.execProgram.empty())) outputFailed_ = true;
  if (!drawing) return 1;
  const bool outputFailed = outputFailed_ || options_.outputFailedBefore;
  if (!ending.execProgram.empty()) {
    // The program started in this one's place opens as this window was, and
    // ends the run: it passes a failure to write on in its exit status.
    std::vector<std::string> arguments = windowPassOn(options_.volumePercent, options_.mute, finalPlace_);
    // Speech that was not there is not asked for again: the companion would
    // only say so a second time.
    HostOptions narrationOptions = options_;
    narrationOptions.speak = options_.speak && !narration_->speechUnavailable();
    const std::vector<std::string> narration = narrationPassOn(narrationOptions);
    arguments.insert(arguments.end(), narration.begin(), narration.end());
    // It carries on the same game time, recording and trace.
    const auto passOn = [&](const char* option, const std::string& value) {
      if (!value.empty()) arguments.insert(arguments.end(), {option, value});
    };
    passOn("--replay", options_.replayPath);
    passOn("--record", options_.recordPath);
    passOn("--continue", options_.continuePath);
    if (!options_.continuePath.empty()) passOn("--continued-bytes", std::to_string(parts_.continuedBytes));
    passOn("--trace", options_.tracePath);
    passOn("--digests", options_.digestsPath);
    arguments.insert(arguments.end(),
                     {"--time", formatTimeOfDay(parts_.startTime), "--resume", encodeResumeState(run_->resumeState())});
    if (std::find(arguments.begin(), arguments.end(), "--append-logs") == arguments.end()) {
      arguments.push_back("--append-logs");
    }
    if (outputFailed) arguments.push_back("--output-failed-before");
    return startNext(ending.execProgram, arguments);
  }
  return outputFailed && ending.exitStatus == 0 ? 1 : ending.exitStatus;
}

void SdlHost::shutDown() {
  wakeOnStopSignal(-1);
  events_.stop();
  if (audioOpened_) {
    audio_.close();
    audioOpened_ = false;
    const AudioOutput::Figures sound = audio_.figures();
    timing_.sound(sound.lead, sound.leastInHand, sound.shortSamples, sound.droppedSamples, sound.buffers);
  }
  if (wav_) {
    std::string error;
    if (!wav_->finish(error)) {
      warn(error);
      outputFailed_ = true;
    }
    wav_.reset();
  }
  std::string narrationError;
  if (!narration_->close(narrationError)) {
    warn(narrationError);
    outputFailed_ = true;
  }
  if (window_) {
    finalPlace_ = window_->place();
    saveWindowSettings();
    window_->close();
    window_.reset();
    virtualPad_.reset();
    pads_.stop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

void SdlHost::saveWindowSettings() {
  if (settingsPath_.empty()) {
    // Said once, by the program that ends the run (the one handed over to
    // finds the same environment).
    if (!handingOver_) warn("the window's settings were not kept: neither XDG_CONFIG_HOME nor HOME is set");
    return;
  }
  std::string error;
  const Settings settings{finalPlace_,    options_.volumePercent, options_.mute,
                          options_.speak, options_.speechRate,    options_.swapFaceButtons};
  if (!saveSettings(settingsPath_, settings, error)) {
    warn("the window's settings were not kept: " + error);
  }
}

void SdlHost::setIcon(const IconPicture& icon) {
  if (!window_ || icon.size <= 0 || icon.pixels.size() != static_cast<std::size_t>(icon.size) * icon.size) return;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(icon.pixels.size() * 4);
  for (const Rgb& pixel : icon.pixels) rgba.insert(rgba.end(), {pixel.r, pixel.g, pixel.b, 255});
  window_->setIcon(icon.size, rgba);
}

// --- the window: events and drawing ---

void SdlHost::serve(std::optional<Clock::time_point> until, bool wakeOnInput) {
  const auto handleEvent = [this](const SDL_Event& event) { handle(event); };
  // What came meanwhile is taken at once, even if the program does not wait.
  events_.waitAndHandle(0, handleEvent);
  for (;;) {
    if (stopRequested()) requestClose();
    startAudioIfDue();
    drawIfDue();
    if (closing_ || (wakeOnInput && inputCame_)) return;
    const Clock::time_point now = Clock::now();
    if (until && now >= *until) return;
    // Until the program's deadline, the next redraw, or (while the
    // start-up's steps are due) the next look at those.
    std::optional<Clock::time_point> wakeAt = until;
    const auto earliest = [&wakeAt](Clock::time_point at) {
      if (!wakeAt || at < *wakeAt) wakeAt = at;
    };
    if (redraw_) earliest(nextRedraw_);
    // Game controllers tell of nothing through a file descriptor: while one
    // is there they are read every millisecond, as SDL's own wait does, and
    // now and then otherwise, to see one plugged in.
    // Any look at the events reads them, so a look after a drawing call
    // counts too: while the die rolls, no wake is added for them.
    std::optional<Clock::duration> padPoll;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
      padPoll = SDL_NumJoysticks() > 0 ? padPollWithPad : padPollWithout;
      earliest(std::max(now, events_.lastPumped() + *padPoll));
    }
    if (!firstFrameShown_ || !audioOpened_) earliest(now + longestEventWaitStarting);
    const long long wait_us =
        wakeAt ? std::max<long long>(0, std::chrono::ceil<std::chrono::microseconds>(*wakeAt - now).count()) : -1;
    events_.waitAndHandle(wait_us, handleEvent, padPoll);
  }
}

void SdlHost::drawIfDue() {
  if (takeNewPicture() || windowNeedsDraw_) redraw_ = true;
  windowNeedsDraw_ = false;
  // Nothing is drawn before the program's first picture (so it is not
  // held up behind a blank one) unless the program is slow to show it.
  if (!programPictureTaken_) {
    redraw_ = !blankShown_ && Clock::now() - loopStart_ >= blankPageDelay;
    blankShown_ = blankShown_ || redraw_;
  }
  if (!redraw_) return;
  const auto drawStart = Clock::now();
  if (drawStart < nextRedraw_) return;
  window_->draw();
  events_.noteDrawn();
  redraw_ = false;
  nextRedraw_ = drawStart + redrawSpacing_;
  if (!firstFrameShown_ && programPictureTaken_) {
    firstFrameShown_ = true;
    timing_.firstFrameShown();
    // The sound starts right after the first picture is up.
    startAudioIfDue();
  }
}

// Opening the sound (about 10 ms with a sound server) waits until the first
// picture is up, so it does not hold the picture up; sooner if the program
// waits for its sound, and after blankPageDelay at the latest. It runs on
// this thread, as all of SDL's setting up does.
void SdlHost::startAudioIfDue() {
  if (audioOpened_) return;
  const bool due = firstFrameShown_ || audioWanted_ || Clock::now() - loopStart_ >= blankPageDelay;
  if (!due) return;
  // Muted, the sound server is not even asked (no stream is opened either).
  if (!options_.mute) alsaMessages_.quiet();
  if (!options_.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) audio_.setUnavailable(SDL_GetError());
  timing_.startupStep("audio started");
  audio_.open();
  audioOpened_ = true;
  timing_.startupStep("audio device open");
  startPads();
}

void SdlHost::startPads() {
  std::string error;
  if (!pads_.started() && !pads_.start(error)) warn("game controllers are not available: " + error);
}

void SdlHost::handle(const SDL_Event& event) {
  if (virtualPad_ && event.type == virtualPadEvent_) {
    const std::unique_ptr<std::string> line(static_cast<std::string*>(event.user.data1));
    startPads();
    if (const std::string error = virtualPad_->apply(*line); !error.empty()) warn(error);
    return;
  }
  if (pads_.handle(event, narration_->prompt(), narration_->active())) {
    giveButtons();
    return;
  }
  switch (event.type) {
    case SDL_QUIT: requestClose(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: requestClose(); break;
        case SDL_WINDOWEVENT_MOVED: window_->noteChange(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          // The window's size or visibility changed: show all of it again.
          window_->noteChange();
          window_->repaintAll();
          windowNeedsDraw_ = true;
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: handleKeyDown(event); break;
    case SDL_TEXTINPUT:
      for (const BiosKey key : keyboard_.typed(event.text.text)) giveKey(key);
      break;
    case SDL_MOUSEMOTION: window_->pointerAt(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const std::uint16_t bit = pcButtonOf(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseButtons_ |= bit;
      } else {
        mouseButtons_ &= static_cast<std::uint16_t>(~bit);
      }
      giveButtons();
      break;
    }
    default: break;
  }
}

void SdlHost::handleKeyDown(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  // The window's own keys never reach the program.
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
    if (event.key.repeat == 0) window_->toggleFullscreen();
    keyboard_.keyDown(KeyPress{NamedKey::enter, 0, KeyModifiers{false, false, true}});
    return;
  }
  // PrintScreen, and Ctrl+F5 for the desktops that keep PrintScreen.
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  if (key.sym == SDLK_PRINTSCREEN || (ctrl && key.sym == SDLK_F5)) {
    if (event.key.repeat == 0) takeScreenshot();
    return;
  }
  // Ctrl+S turns the speech on and off (kept for later runs).
  if (ctrl && (key.mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0 && key.sym == SDLK_s) {
    if (event.key.repeat == 0) toggleSpeech();
    return;
  }
  if (answerQueryKey(event)) return;
  if (const auto stroke = keyboard_.keyDown(keyPressOf(key.sym, key.mod))) giveKey(*stroke);
}

bool SdlHost::answerQueryKey(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  if (!narration_->active() || (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) != 0) return false;
  NarrationQuery query = NarrationQuery::repeat;
  switch (key.sym) {
    case SDLK_F1: query = NarrationQuery::keys; break;
    case SDLK_F2: query = NarrationQuery::where; break;
    case SDLK_F3: query = NarrationQuery::repeat; break;
    case SDLK_F4: query = NarrationQuery::ahead; break;
    default: return false;
  }
  // Held down, it answers once.
  if (event.key.repeat == 0) narration_->answer(query);
  return true;
}

void SdlHost::takeScreenshot() {
  std::string name;
  std::string error;
  if (saveScreenshot(pictureIndices_, picturePalette_, name, error)) {
    const std::string folder = currentFolder();
    warn("screenshot saved as " + name + ", the page itself as " + name.substr(0, name.size() - 4) + "-page.png" +
         (folder.empty() ? std::string() : ", in " + folder));
  } else {
    warn(error);
  }
}

bool SdlHost::takeNewPicture() {
  if (!pictureWaiting_) return false;
  pictureWaiting_ = false;
  programPictureTaken_ = havePicture_;
  window_->setPicture(pictureIndices_, picturePalette_, pictureChanged_);
  pictureChanged_.clear();
  return true;
}

void SdlHost::present(const Frame& frame) {
  if (run_) run_->present(frame);
  constexpr std::size_t pixelCount = static_cast<std::size_t>(Frame::width) * Frame::height;
  if (frame.indices.size() != pixelCount) return;
  {
    PageRegion changed;
    if (!havePicture_ || picturePalette_ != frame.palette || frame.changed.whole()) {
      const bool same = havePicture_ && picturePalette_ == frame.palette &&
                        std::equal(frame.indices.begin(), frame.indices.end(), pictureIndices_.begin());
      if (same) return;
      std::copy(frame.indices.begin(), frame.indices.end(), pictureIndices_.begin());
      changed.addWholePage();
    } else {
      changed = copyChangedRows(frame.indices, frame.changed, pictureIndices_);
      if (changed.empty()) return;
    }
    if (!havePicture_) timing_.firstPicture();
    pictureChanged_.add(changed);
    picturePalette_ = frame.palette;
    havePicture_ = true;
    pictureWaiting_ = true;
  }
  timing_.pictureMade();
}

std::optional<BiosKey> SdlHost::takeKey() {
  const std::optional<BiosKey> key = run_->takeKey();
  if (key) timing_.keyTaken(*key);
  return key;
}

void SdlHost::detachAudio() {
  run_->detachAudio();
  // No more sound comes from this program: the device may rest once it has
  // played what it has.
  audio_.rest();
}

void SdlHost::awaitAudio() {
  // The sound opens when the window is next served.
  audioWanted_ = true;
  run_->awaitAudio();
}

// --- the game's own time ---

namespace {

// What a recording made in the window starts with.
RecordingHeader windowRecordingHeader(ClockReading startTime) {
  RecordingHeader header;
  header.version = std::string(gameVersion());
  header.startTime = startTime;
  header.speed.status = readLocalFile("SPEED", [&](std::span<const std::uint8_t> piece) {
    const std::size_t room = recordedSpeedLimit - header.speed.bytes.size();
    const std::size_t used = std::min(piece.size(), room);
    header.speed.bytes.insert(header.speed.bytes.end(), piece.begin(),
                              piece.begin() + static_cast<std::ptrdiff_t>(used));
    return header.speed.bytes.size() < recordedSpeedLimit;
  });
  if (header.speed.status != FileStatus::ok) header.speed.bytes.clear();
  header.host = "window";
  return header;
}

// The game of --continue FILE to catch up with.
bool loadContinuedGame(const HostOptions& options, SdlHost::GameTimeParts& parts,
                       std::optional<ContinuedGame>& continued, std::string& error) {
  std::string text;
  if (!readScriptFile(options.continuePath, text, error)) return false;
  // A run handed over to this one catches up with as much of the file as
  // the first program did; the rest is what that program recorded after it.
  if (options.continuedBytes) text.resize(std::min(text.size(), *options.continuedBytes));
  continued = readContinuedGame(text, options.continuePath);
  if (continued->state != ContinuedGame::State::goesOn) {
    error = continued->error;
    return false;
  }
  if (parts.resume.nextEvent > continued->events.size()) {
    error = "--resume: " + inQuotes(options.resumeState) + " is not the state of a run of this recording";
    return false;
  }
  parts.mode = GameTimeRun::Mode::continued;
  parts.startTime = continued->header.startTime;
  parts.recorded = continued->header;
  parts.events = std::move(continued->events);
  parts.continuedBytes = options.continuedBytes.value_or(continued->keptBytes);
  return true;
}

// The continued game goes on in its own file, after what it held.
bool recordOnInto(const HostOptions& options, const ContinuedGame& continued, SdlHost::GameTimeParts& parts,
                  std::string& error) {
  const bool first = !options.continuedBytes;
  if (first && !cutBackToGame(options.continuePath, continued, error)) return false;
  parts.recorder = std::make_unique<RecordingFile>();
  if (!parts.recorder->open(options.continuePath, true, continued.header, error)) return false;
  if (first && !continued.cutNote.empty()) parts.recorder->note(continued.cutNote);
  return true;
}

}  // namespace

bool keepsGames(const HostOptions& options) {
  return options.recordPath.empty() && options.replayPath.empty() && options.continuePath.empty() &&
         options.resumeState.empty();
}

bool prepareGameTime(const HostOptions& options, SdlHost::GameTimeParts& parts, std::string& error) {
  if (!options.resumeState.empty()) {
    const std::optional<ResumeState> resume = decodeResumeState(options.resumeState);
    if (!resume) {
      error = "--resume: " + inQuotes(options.resumeState) + " is not the state of a run";
      return false;
    }
    parts.resume = *resume;
  }
  if (options.startTimeGiven) {
    parts.startTime = options.startTime;
  } else {
    parts.startTime = localClockNow();
  }
  if (!options.replayPath.empty()) {
    std::optional<LoadedScript> loaded = loadScriptFile(options.replayPath, error);
    if (!loaded) return false;
    LoadedScript& script = *loaded;
    if (!script.recorded) {
      error = notARecording(options.replayPath);
      return false;
    }
    if (parts.resume.nextEvent > script.events.size()) {
      error = "--resume: " + inQuotes(options.resumeState) + " is not the state of a run of this recording";
      return false;
    }
    parts.mode = GameTimeRun::Mode::replay;
    parts.startTime = script.recorded->startTime;
    parts.recorded = script.recorded;
    parts.events = std::move(script.events);
    if (options.resumeState.empty()) parts.note = script.note;
  }
  std::optional<ContinuedGame> continued;
  if (!options.continuePath.empty() && !loadContinuedGame(options, parts, continued, error)) return false;
  const OutputFile::Mode mode = options.appendLogs ? OutputFile::Mode::append : OutputFile::Mode::replace;
  const auto openLog = [&](Option option, std::unique_ptr<OutputFile>& out) {
    const std::string& path = options.*optionEntry(option).path;
    if (path.empty()) return true;
    out = std::make_unique<OutputFile>();
    if (!openOptionOutput(*out, options, option, mode, error)) return false;
    if (out->lineStream() != nullptr) return true;
    error = printablePath(path) + ": " + std::strerror(errno);
    return false;
  };
  const auto giveUp = [&] {
    if (parts.trace) parts.trace->abandon();
    if (parts.digests) parts.digests->abandon();
    if (parts.recorder && !options.appendLogs) parts.recorder->discard();
    return false;
  };
  if (!openLog(Option::trace, parts.trace) || !openLog(Option::digests, parts.digests)) return giveUp();
  if (continued) {
    if (!recordOnInto(options, *continued, parts, error)) return giveUp();
  } else if (!options.recordPath.empty()) {
    const RecordingHeader header = windowRecordingHeader(parts.startTime);
    parts.recorder = std::make_unique<RecordingFile>();
    if (!parts.recorder->open(options.recordPath, options.appendLogs, header, error)) return giveUp();
  }
  return true;
}

void SdlHost::keepGames(GameTimeParts parts, std::unique_ptr<KeptGames> games) {
  keptParts_ = std::move(parts);
  keptGames_ = std::move(games);
}

bool SdlHost::settleKeptGame() {
  std::vector<std::string> notes;
  const std::optional<std::string> offer = keptGames_->takeUnfinished(notes);
  bool continued = false;
  if (offer) {
    const std::optional<bool> yes = askToContinue();
    if (!yes) return false;
    std::string error;
    HostOptions options = options_;
    options.continuePath = *offer;
    std::optional<ContinuedGame> game;
    if (*yes && loadContinuedGame(options, keptParts_, game, error) &&
        recordOnInto(options, *game, keptParts_, error)) {
      options_.continuePath = *offer;
      continued = true;
    } else {
      if (*yes) notes.push_back(error);
      keptGames_->setAside(*offer, notes);
    }
  }
  if (!continued) {
    // A new game, kept from its start.
    keptParts_.mode = GameTimeRun::Mode::live;
    keptParts_.events.clear();
    keptParts_.recorded.reset();
    const RecordingHeader header = windowRecordingHeader(keptParts_.startTime);
    std::string error;
    const std::optional<std::string> path = keptGames_->startNew(formatRecordingHeader(header), error);
    keptParts_.recorder = std::make_unique<RecordingFile>();
    if (path && keptParts_.recorder->open(*path, true, header, error)) {
      options_.recordPath = *path;
    } else {
      keptParts_.recorder.reset();
      notes.push_back(error + "; the game is played without being kept");
    }
  }
  for (const std::string& note : notes) warn(note);
  useGameTime(std::move(keptParts_));
  return true;
}

std::optional<bool> SdlHost::askToContinue() {
  constexpr std::size_t pixelCount = static_cast<std::size_t>(Frame::width) * Frame::height;
  if (startQuestion_.indices.size() == pixelCount) {
    Frame frame;
    frame.indices = startQuestion_.indices;
    frame.palette = startQuestion_.palette;
    present(frame);
  }
  const NarrationStatus asking{"", "Y continues the game you left, N starts a new one.", Prompt::playAgain};
  narration_->setStatus(asking);
  narration_->narrate(startQuestion_.spoken, Urgency::event);
  for (;;) {
    serve(std::nullopt, true);
    inputCame_ = false;
    // (What else came with the answer is not the game's.)
    const std::vector<LiveEvent> events = std::exchange(answers_, {});
    for (const LiveEvent& event : events) {
      if (event.kind == LiveEvent::Kind::close) return std::nullopt;
      if (event.kind != LiveEvent::Kind::key) continue;
      const char typed = static_cast<char>(event.key.charCode);
      if (typed == 'y' || typed == 'Y' || typed == 'n' || typed == 'N') {
        narration_->setStatus(NarrationStatus{});
        return typed == 'y' || typed == 'Y';
      }
    }
    if (closing_) return std::nullopt;
  }
}

void SdlHost::useGameTime(GameTimeParts parts) {
  parts_ = std::move(parts);
  GameTimeRun::Hooks hooks;
  hooks.pace = [this](std::uint64_t now_us) { paceTo(now_us); };
  // A continued game is shown from where it stopped, its real time from now.
  hooks.caughtUp = [this](std::uint64_t now_us) {
    gameTimeZero_ = Clock::now() - std::chrono::microseconds(now_us - parts_.resume.now_us);
    timing_.reached("continued game caught up");
  };
  // Muted with no WAV file, nobody hears the sound: it is only moved on.
  if (!options_.mute || wav_) {
    hooks.play = [this](std::span<const std::int16_t> samples, std::uint64_t end_us) { play(samples, end_us); };
  }
  run_ = std::make_unique<GameTimeRun>(parts_.mode, parts_.startTime, std::move(parts_.events), parts_.resume,
                                       std::move(hooks));
  const auto linesTo = [](std::unique_ptr<OutputFile>& out) -> GameTimeRun::LineOut {
    if (!out) return {};
    std::FILE* file = out->lineStream();
    return [file](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fputc('\n', file);
    };
  };
  run_->setOutputs(parts_.recorder.get(), linesTo(parts_.trace), linesTo(parts_.digests));
}

// --- the game's input ---

void SdlHost::give(const LiveEvent& event) {
  // (Before the run starts, input answers the question asked.)
  if (run_) {
    run_->input(event);
  } else {
    answers_.push_back(event);
  }
  inputCame_ = true;
}

void SdlHost::giveKey(BiosKey key) {
  // (Watching a recording, a key goes to the game only as a request to stop.)
  if (parts_.mode != GameTimeRun::Mode::replay) timing_.keyArrived();
  give(LiveEvent{LiveEvent::Kind::key, key, 0});
}

void SdlHost::giveButtons() {
  const auto held = static_cast<std::uint16_t>(mouseButtons_ | pads_.mouseButtons());
  if (held == buttonsGiven_) return;
  buttonsGiven_ = held;
  give(LiveEvent{LiveEvent::Kind::buttons, BiosKey{}, held});
}

void SdlHost::requestClose() {
  if (closing_) return;
  closing_ = true;
  give(LiveEvent{LiveEvent::Kind::close, BiosKey{}, 0});
}

// --- the game's time ---

Clock::time_point SdlHost::realTimeOf(std::uint64_t game_us) const {
  return gameTimeZero_ + std::chrono::microseconds(game_us - parts_.resume.now_us);
}

void SdlHost::paceTo(std::uint64_t now_us) {
  // The input that came is the game's now.
  inputCame_ = false;
  // A run that fell behind (the machine was busy) carries on from where it
  // is instead of rushing.
  constexpr auto mostBehind = std::chrono::milliseconds(100);
  const Clock::time_point due = realTimeOf(now_us);
  const Clock::time_point now = Clock::now();
  if (now > due + mostBehind) gameTimeZero_ += now - due - mostBehind;
  // A program that has waited for a key alone for a while (nothing it does
  // shows the time go by until input comes) sleeps until input comes, and
  // the game's time carries on from the end of the wait, neither behind nor
  // ahead: the real time runs ahead of the game's meanwhile.
  constexpr std::uint64_t longWait_us = 200'000;
  if (run_->awaitingInputOnlyFor_us() >= longWait_us) {
    audio_.rest();
    serve(std::nullopt, true);
    lastServe_ = Clock::now();
    gameTimeZero_ = lastServe_ - std::chrono::microseconds(now_us - parts_.resume.now_us);
    return;
  }
  // The window is served while the real time catches up, and now and then
  // when it need not wait (a run that is behind).
  constexpr auto serveSpacing = std::chrono::milliseconds(1);
  if (due <= now && now - lastServe_ < serveSpacing) return;
  serve(realTimeOf(now_us), false);
  lastServe_ = Clock::now();
}

void SdlHost::play(std::span<const std::int16_t> samples, std::uint64_t end_us) {
  // The WAV file gets the sound as the game makes it, sample for sample as
  // the headless host writes it, whatever the device does.
  if (wav_) wav_->append(samples);
  audio_.play(samples, realTimeOf(end_us));
}

bool SdlHost::finishOutputs(bool runEnds) {
  bool written = true;
  if (parts_.recorder) {
    if (runEnds) parts_.recorder->end();
    std::string error;
    if (!parts_.recorder->finish(error)) {
      warn(error);
      written = false;
    }
  }
  for (std::unique_ptr<OutputFile>* out : {&parts_.trace, &parts_.digests}) {
    if (!*out) continue;
    std::string error;
    if (std::ferror((*out)->lineStream()) != 0 || !(*out)->commit(error)) {
      if (error.empty()) {
        (*out)->keepOld();
        error = (*out)->failedWriteMessage();
      }
      warn(error);
      written = false;
    }
    out->reset();
  }
  return written;
}

void SdlHost::enterStep(std::string_view step, std::string_view detail) {
  holdForSpeech(step);
  run_->enterStep(step, detail);
}

// --- speech ---

void SdlHost::startSpeech() {
  Speech::Options speech;
  speech.rate = options_.speechRate;
  speech.timingLog = TimingLog::wanted();
  narration_->startSpeech([this](std::string_view line) { warn(line); }, speech);
}

void SdlHost::toggleSpeech() {
  options_.speak = !narration_->speaking();
  if (!options_.speak) {
    narration_->stopSpeech();
    return;
  }
  startSpeech();
  narration_->tell("Speech on. Ctrl+S turns it off.");
}

void SdlHost::narrationStatus(const NarrationStatus& status) {
  const Prompt before = narration_->prompt();
  narration_->setStatus(status);
  // A game controller's button held into the next prompt stops nothing there.
  if (status.prompt != before && pads_.letGo()) giveButtons();
}

void SdlHost::holdForSpeech(std::string_view step) {
  if (!WindowNarration::waitsBefore(step) || !narration_->speechBehind()) return;
  // The game stands still (on its own time, no time passes for it) while
  // the window is served.
  const Clock::time_point start = Clock::now();
  const Clock::time_point until = start + WindowNarration::longestHold;
  while (narration_->speechBehind() && !closing_ && !stopRequested()) {
    const Clock::time_point now = Clock::now();
    if (now >= until) break;
    serve(std::min(until, now + std::chrono::milliseconds(20)), false);
  }
  if (timing_.enabled()) {
    std::fprintf(
        stderr, "speech\theld\t%lld\t%lld ms before %.*s\n", TimingLog::realtimeNow_ns(),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()),
        static_cast<int>(step.size()), step.data());
  }
  gameTimeZero_ += Clock::now() - start;
}

std::string SdlHost::fileSource(std::string_view name) {
  if (!parts_.recorded || name != "SPEED") return {};
  return printablePath(options_.replayPath);
}

FileStatus SdlHost::readFile(std::string_view name, const FilePieces& take) {
  // A replayed recording brings the SPEED file of its run along.
  if (!parts_.recorded || name != "SPEED") return DesktopHost::readFile(name, take);
  const FileContents& speed = parts_.recorded->speed;
  if (speed.status == FileStatus::ok && !speed.bytes.empty()) take(speed.bytes);
  return speed.status;
}

// --- making the host ---

bool startVideo(std::string& cause) {
  if (SDL_Init(0) != 0) {
    cause = SDL_GetError();
    return false;
  }
  // The user's own choice of video driver decides alone.
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    cause = SDL_GetError();
    SDL_Quit();
    return false;
  }
  // The desktop entry finds the game's windows (the companion's too) by this class.
  // (SDL reads it from the environment; a class the user set stays.)
  ::setenv("SDL_VIDEO_X11_WMCLASS", "periwoxs", 0);
  // Only drivers that show a picture to someone: never SDL's off-screen
  // stand-ins. Wayland is only asked when a session says it is there, so
  // its library prints nothing when there is none.
  std::vector<const char*> drivers{"x11"};
  if (std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr) {
    drivers.push_back("wayland");
  }
  drivers.push_back("KMSDRM");
  for (const char* driver : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  const char* display = std::getenv("DISPLAY");
  cause = display != nullptr && *display != '\0' ? std::string("no display at DISPLAY=") + display
                                                 : std::string("no display found (DISPLAY is not set)");
  SDL_Quit();
  return false;
}

}  // namespace host::sdl

namespace host {

std::unique_ptr<Host> makeSdlHost(const HostOptions& options, std::string& error) {
  const auto started = std::chrono::steady_clock::now();
  const sdl::TimingLog timing(sdl::TimingLog::wanted(), started);
  const long long hostStarts = sdl::TimingLog::realtimeNow_ns();
  std::string cause;
  if (!sdl::startVideo(cause)) {
    error = "cannot open a window: " + cause + "; use --headless to run without a display";
    return nullptr;
  }
  const long long videoStarted = sdl::TimingLog::realtimeNow_ns();
  // An output file that cannot be opened stops the run before the window
  // opens.
  std::unique_ptr<WavWriter> wav;
  if (!options.wavPath.empty()) {
    wav = std::make_unique<WavWriter>();
    if (!wav->open(options.wavPath, error)) {
      SDL_Quit();
      return nullptr;
    }
  }
  sdl::SdlHost::GameTimeParts gameTime;
  // A plain game in the window is kept in the player's state folder, as it
  // goes.
  const std::string keptFolder = KeptGames::folderFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  const bool keep = sdl::keepsGames(options) && !keptFolder.empty();
  if (!sdl::prepareGameTime(options, gameTime, error)) {
    if (wav) wav->abandon();
    SDL_Quit();
    return nullptr;
  }
  auto narration = std::make_unique<sdl::WindowNarration>();
  if (!narration->open(options.narrationPath, options.appendNarration, error)) {
    // The game-time outputs opened above go again too.
    if (wav) wav->abandon();
    if (gameTime.trace) gameTime.trace->abandon();
    if (gameTime.digests) gameTime.digests->abandon();
    if (gameTime.recorder && !options.appendLogs) gameTime.recorder->discard();
    SDL_Quit();
    return nullptr;
  }
  // (Printed only now, so that a refusal above stays one line.)
  timing.startupStep("host starts", hostStarts);
  timing.startupStep("video started", videoStarted);
  // What the command line leaves open comes from the last run's settings.
  HostOptions effective = options;
  const std::string settings = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  applySettings(loadSettings(settings), effective);
  WindowPlace place;
  place.fullscreen = effective.fullscreen;
  place.width = effective.windowWidth;
  place.height = effective.windowHeight;
  place.position = effective.windowPosition;
  auto window = std::make_unique<sdl::Window>();
  if (!window->open(place, cause)) {
    error = "cannot open a window: " + cause + "; use --headless to run without a display";
    window.reset();
    // Nothing of a run that did not start stays behind.
    if (wav) wav->abandon();
    if (gameTime.trace) gameTime.trace->abandon();
    if (gameTime.digests) gameTime.digests->abandon();
    if (gameTime.recorder && !options.appendLogs) gameTime.recorder->discard();
    narration->abandon();
    SDL_Quit();
    return nullptr;
  }
  // A recording watched says so where a newcomer looks first.
  if (!options.replayPath.empty()) {
    window->setTitleNote("watching the recording " + std::filesystem::path(options.replayPath).filename().string() +
                         " (Esc stops)");
  }
  timing.startupStep("window open");
  SDL_StartTextInput();
  // The audio subsystem starts later, on the main thread, once the first
  // picture is up.
  timing.reached("window open");
  auto host = std::make_unique<sdl::SdlHost>(effective, std::move(window), started, std::move(wav));
  host->keepSettingsIn(settings);
  if (keep) {
    host->keepGames(std::move(gameTime), std::make_unique<KeptGames>(keptFolder));
  } else {
    host->useGameTime(std::move(gameTime));
  }
  host->useNarration(std::move(narration));
  if (const char* pipe = std::getenv("PERIWOXS_VIRTUAL_PAD"); pipe != nullptr && *pipe != '\0') {
    auto pad = std::make_unique<sdl::VirtualPad>();
    Uint32 padEvent = SDL_RegisterEvents(1);
    if (padEvent != static_cast<Uint32>(-1) && pad->open(pipe, padEvent, error)) {
      host->useVirtualPad(std::move(pad), padEvent);
    } else {
      host->warn(error.empty() ? std::string("PERIWOXS_VIRTUAL_PAD: no SDL event left for it") : error);
      error.clear();
    }
  }
  return host;
}

}  // namespace host
