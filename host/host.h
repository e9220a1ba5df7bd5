// The one boundary between the program and the machine it runs on.
//
// Everything that touches SDL2 or the operating system (window, audio device,
// input events, clock, sleeping, files, starting another program) lives behind
// this interface. The console services above it call nothing else. Two
// implementations exist: the SDL2 host (a real window, sound card, keyboard and
// mouse, wall-clock time) and the headless host (a script of input events and
// virtual time, for tests).
//
// Threading: `run` calls the program function on the program's own thread (the
// SDL2 host) or on the calling thread (the headless host). Every other method
// is called from the program's thread only, except `AudioSource::render`,
// which the host calls from its audio thread with the audio lock held.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A finished picture of the active screen. The host shows it as it is: it
// knows nothing of text cells, attributes or EGA rules.
struct Frame {
  static constexpr int width = 640;
  static constexpr int height = 350;
  static constexpr int textColumns = 80;
  static constexpr int textRows = 25;

  // width * height colour indices, row by row from the top, each 0..15.
  std::span<const std::uint8_t> indices;
  // The colour shown for each index.
  std::array<Rgb, 16> palette{};
  // Character screen only: 80 * 25 cells, row by row, each (code << 8) | attribute.
  // Empty while the graphics page is shown. Used for text snapshots.
  std::span<const std::uint16_t> textCells;
};

// A keystroke as the PC keyboard service reports it: a character code (0 for
// keys without one) and the key's scan code.
struct BiosKey {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// Buttons: 1 left, 2 right, 4 middle, added together; 0 without a mouse.
// Position in page pixels (0..639, 0..349).
struct MouseReading {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
};

struct ClockReading {
  int hours = 0;       // 0..23
  int minutes = 0;     // 0..59
  int seconds = 0;     // 0..59
  int hundredths = 0;  // 0..99
};

enum class FileStatus {
  ok,
  notFound,      // missing, or not openable for any reason not listed below
  accessDenied,  // exists but may not be read
  locked,        // another program holds a lock on it
  tooManyFiles,  // no free file handle
};

struct FileContents {
  FileStatus status = FileStatus::notFound;
  std::vector<std::uint8_t> bytes;
};

// What the sound player does, for the headless host's sound log. `tick`:
// player ticks (2048 periods of the 1 193 180 Hz clock) since the run began.
class SoundLog {
 public:
  virtual ~SoundLog() = default;
  // The player starts an entry of the tone queue.
  virtual void played(std::uint64_t tick, bool counted, std::uint16_t ticks, std::uint16_t divisor) = 0;
  // The player stops on an empty queue.
  virtual void idled(std::uint64_t tick) = 0;
  // stopSound cuts the sound off.
  virtual void stopped(std::uint64_t tick) = 0;
};

// The sound side of the console, driven by the host's sample clock.
class AudioSource {
 public:
  static constexpr int sampleRate = 48000;
  virtual ~AudioSource() = default;
  // Advances the sound by out.size() samples of 48 kHz mono, running every
  // player tick that falls inside them, and writes the samples to `out`.
  // Called with the audio lock held. Must not allocate, block or wait.
  virtual void render(std::span<std::int16_t> out) = 0;
  // As `render`, for `frames` samples that nobody hears (no audio device,
  // headless host without a WAV file): the ticks run, nothing is synthesised.
  virtual void advance(std::uint64_t frames) = 0;
  // Where the player reports what it does; nullptr for no log.
  virtual void setLog(SoundLog* log) = 0;
};

// How the run ends, returned by the program function to `Host::run`.
struct Ending {
  int exitStatus = 0;
  // Non-empty: after the display is restored, this program (a path relative to
  // the current directory) replaces the running one, with the host options
  // passed on so that it runs on the same kind of host.
  std::string execProgram;
};

// Thrown out of any waiting or polling host call once the user has asked the
// run to end (the SDL2 host: window closed, SIGINT, SIGTERM; the headless host:
// a scripted `close` or the idle end). The console catches it and ends the run
// as `endProgram` does.
struct CloseRequested {};

class Host {
 public:
  virtual ~Host() = default;

  // Runs `program` and then ends the run as the returned Ending says: restores
  // the display (the window closes), stops audio, then returns the exit status
  // or replaces the process with Ending::execProgram. Called once, from main.
  virtual int run(const std::function<Ending()>& program) = 0;

  // Makes `frame` the picture shown. The host copies what it needs.
  virtual void present(const Frame& frame) = 0;

  // Polls the keyboard buffer (the PC's held 15 keys): takes the oldest
  // waiting key, or nothing. Never waits for a key.
  virtual std::optional<BiosKey> takeKey() = 0;

  // Polls the mouse. Never waits.
  virtual MouseReading mouse() = 0;

  // Polls the time of day.
  virtual ClockReading clock() = 0;

  // Lets `passes` passes of the pacing loop go by, each exactly 1 ms, sleeping
  // until their deadline (no busy wait).
  virtual void passTime(std::uint64_t passes) = 0;

  // Reads a whole file of the current directory.
  virtual FileContents readFile(std::string_view name) = 0;

  // Connects the console's sound. Called once, before any other audio call.
  virtual void attachAudio(AudioSource& source) = 0;
  // Disconnects it again: once this returns, the host calls the source no
  // more. Called before the source goes away.
  virtual void detachAudio() = 0;
  // Holds the audio tick off while the program changes the sound state. The
  // headless host first brings the sound up to the current virtual time.
  virtual void lockAudio() = 0;
  virtual void unlockAudio() = 0;
  // The program waits for the sound (a full queue, a foreground tune): lets a
  // little time go by, at most about one player tick. Call without the lock.
  virtual void awaitAudio() = 0;

  // One line of the run's trace (headless `--trace`): `kind` is a step name or
  // one of exec, fatal, end; `detail` the tab-separated rest. The host adds the
  // time. Ignored where no trace is kept.
  virtual void trace(std::string_view kind, std::string_view detail) = 0;

  // One line for the user on standard error (warnings, error reports).
  virtual void warn(std::string_view line) = 0;
};

}  // namespace host
