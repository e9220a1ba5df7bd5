// SPDX-License-Identifier: MIT
// The one boundary between the program and the machine it runs on.
//
// Everything that touches SDL2, the browser or the operating system (window,
// audio device, input events, clock, sleeping, files, starting another
// program) lives behind this interface. It is made of one small role per
// header, which every host implements:
//
//   host/display.h       Display      the page shown
//   host/input.h         Input        keyboard buffer and mouse, polled
//   host/pacing_clock.h  PacingClock  time of day, time let pass
//   host/audio_device.h  AudioDevice  the sample clock under the sound
//   host/files.h         Files        files of the current directory
//   host/run_record.h    RunRecord    step entries and text cells, headless only
//   host/narration.h     Narration    the game told in words, and where it stands
//
// The hosts: SDL2 (a window, sound card, keyboard and mouse, wall-clock time),
// headless (a script of input events and virtual time, for tests) and the
// unit tests' fake host.
//
// Threading: `run` calls the program function on the calling thread (every
// host; the SDL2 host serves its window whenever the program waits). Every
// other method is called from the program's thread only, except
// `AudioSource::render`, which the host calls with the audio lock held
// (audio_device.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio_device.h"
#include "host/display.h"
#include "host/files.h"
#include "host/input.h"
#include "host/narration.h"
#include "host/pacing_clock.h"
#include "host/run_record.h"

namespace host {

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

// Reads the very file a program will be started from, from its start.
using ProgramReader = std::function<FileStatus(const FilePieces&)>;
// Checks a program of the current directory about to replace this one,
// through the file that will run (checked and started from one opening, so
// a file put in its place after the check is not the one that runs).
// Returns why it must not be started, or nothing when it may.
using ProgramCheck = std::function<std::optional<std::string>(std::string_view name, const ProgramReader& read)>;

// What a host that keeps the player's games asks before the program starts,
// when the last game was left unfinished: whether to continue it. The
// picture shown meanwhile (a page of the program's own kind, for the host
// draws no text of its own) and the words said for a player who cannot see
// it.
struct StartQuestion {
  std::vector<std::uint8_t> indices;  // Frame::width * Frame::height colour indices
  std::array<Rgb, 16> palette{};
  std::string spoken;
};

// A host plays every role for one run, and runs the program.
class Host : public Display,
             public Input,
             public PacingClock,
             public AudioDevice,
             public Files,
             public RunRecord,
             public Narration {
 public:
  virtual ~Host() = default;

  // Runs `program` and then ends the run as the returned Ending says: restores
  // the display (the window closes), stops audio, then returns the exit status
  // or replaces the process with Ending::execProgram. Called once, from main.
  // Every host handles what escapes `program` alike (HostBase::runGuarded).
  virtual int run(const std::function<Ending()>& program) = 0;

  // One line for the user on standard error (warnings, error reports). Not
  // part of the run's record.
  virtual void warn(std::string_view line) = 0;

  // The check Ending::execProgram must pass right before it is started;
  // none by default. Hosts that cannot start programs ignore it.
  virtual void setStartCheck(ProgramCheck check) { (void)check; }

  // After `run`: a problem that ended the run, shown to a player who never
  // sees standard error (the window host: a box the player closes, waited
  // for). Other hosts show nothing: their line on standard error says it.
  virtual void showProblem(std::string_view title, std::string_view text) {
    (void)title;
    (void)text;
  }
  // The question asked before the program starts, when there is a game to
  // continue; hosts that keep no games ignore it. Call before `run`.
  virtual void setStartQuestion(StartQuestion question) { (void)question; }
};

}  // namespace host
