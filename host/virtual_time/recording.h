// SPDX-License-Identifier: MIT
// A recording of a run: its input written as the headless script writes it,
// so that a person can read and edit it and `--script` replays it, after a
// header of what else the run depends on:
//
//   # periwoxs recording 1
//   # version: 1.0.0                  the game that made it
//   # time: 12:00:00.00               the time of day at the start
//   # speed: ok "50000\x0a"           the SPEED file as the run found it
//   # host: window                    where it was played (for the reader)
//   1523.061 key Space                each event at its time on the game's
//   1523.061 key 82/00                own clock, in ms since the start
//
// Every event line ends in a newline and is flushed as it is written, so a
// run that stops abruptly leaves a recording of everything up to its last
// event; a last line without its newline is a line cut short and is left out.
// A run that ends (rather than hands over) writes the line "# end" last: a
// recording without it was cut short, and its replay stops right after its
// last event, as the run it records did.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/virtual_time/script.h"

namespace host {

inline constexpr std::string_view recordingFirstLine = "# periwoxs recording 1";
inline constexpr std::string_view recordingEndLine = "# end";
// As much of SPEED as the game reads.
inline constexpr std::size_t recordedSpeedLimit = 64 * 1024;

struct RecordingHeader {
  std::string version;
  ClockReading startTime;
  FileContents speed;
  std::string host;
};

// The version of this build of the game.
std::string_view gameVersion();

std::string formatRecordingHeader(const RecordingHeader& header);

// A keystroke as a script writes it: its key name where one types it exactly,
// its codes (CC/SS) otherwise.
std::string scriptKeyName(BiosKey key);

struct RecordingText {
  bool isRecording = false;  // the text starts as a recording does
  RecordingHeader header;    // when it is one
  std::string_view events;   // the text to read as a script: all but a cut last line
  std::string error;         // one line: why it is refused; empty when it is good
  bool ended = false;        // the recording holds the run up to its end
  std::string cutNote;       // one line when it was cut short
};

// Reads the header of `text` when it is a recording and checks that this
// build made it; `fileName` is named in the messages.
RecordingText readRecording(std::string_view text, std::string_view fileName);

// A script or a recording, read and checked, ready to run.
struct LoadedScript {
  std::vector<ScriptEvent> events;
  std::optional<RecordingHeader> recorded;  // a recording's header
  std::string note;                         // a warning about a recording cut short
  std::string error;                        // one line; empty when it can run
};

// Reads `text` as a recording when it starts as one, else as a plain script.
// A recording cut short gets a close after its last event: the run it
// records stopped there (left to wait, a button held then could play on for
// ever). `fileName` is named in the messages.
LoadedScript loadScript(std::string_view text, std::string_view fileName);
// The one line that refuses to replay a plain script as a recording.
std::string notARecording(std::string_view fileName);
// A script reader's "FILE:LINE: what" for a line of a recording, said of the
// recording: "FILE:LINE: damaged recording: what".
std::string damagedRecording(std::string error, std::string_view fileName);

// Writes a recording as the run goes, each line handed to a sink as it is
// made. A recording stays within the size of a script: the line that would
// pass it is not written, a note says so instead, and the recording stops
// there (it then replays as one cut short, up to its last event).
class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts the recording with `header`, or, with none, goes on with one of
  // `bytesBefore` bytes (the run handed over by the program before this
  // one). False when the header could not be written.
  bool start(std::function<void(std::string_view)> sink, const RecordingHeader* header, std::size_t bytesBefore = 0);
  // Hands each line, header first, to `sink`.
  void openLines(std::function<void(std::string_view)> sink, const RecordingHeader& header) {
    start(std::move(sink), &header);
  }
  bool isOpen() const { return static_cast<bool>(sink_); }

  void key(std::uint64_t at_us, BiosKey key);
  void mouse(std::uint64_t at_us, std::uint16_t buttons);
  void close(std::uint64_t at_us);
  // A comment line, for the reader only.
  void note(std::string_view text);
  // The run ends here (it does not hand over): the last line.
  void end();

  // No more lines.
  void stop() { sink_ = nullptr; }
  // A line could not be written.
  bool failed() const { return failed_; }
  // The recording reached the size limit and stopped there.
  bool full() const { return full_; }

 protected:
  // The sink could not write the line it was given.
  void lineFailed() { failed_ = true; }

 private:
  void event(std::uint64_t at_us, std::string_view what);
  void write(const std::string& line);

  std::function<void(std::string_view)> sink_;
  std::size_t bytes_ = 0;
  bool failed_ = false;
  bool full_ = false;
};

}  // namespace host
