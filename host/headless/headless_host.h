// SPDX-License-Identifier: MIT
// The headless host: no window and no audio device. Input comes from a
// script of timed events, in virtual time (host/virtual_time/virtual_run.h:
// polls, passes, the idle rule and the idle end are that driver's), so the
// same script gives the same run, bit for bit, as fast as the machine can go.
// The trace counts in ms of virtual time; snapshots, the trace, the sound log
// and the WAV go to files.
//
// Single-threaded: `run` calls the program on the calling thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/desktop_host.h"
#include "host/common/narration_log.h"
#include "host/common/output_file.h"
#include "host/common/recording_file.h"
#include "host/common/wav_writer.h"
#include "host/headless/snapshot.h"
#include "host/host.h"
#include "host/options.h"
#include "host/virtual_time/continued_game.h"
#include "host/virtual_time/recording.h"
#include "host/virtual_time/resume_state.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/virtual_run.h"

namespace host {

struct HeadlessSetup {
  HostOptions options;
  std::vector<ScriptEvent> events;
  ResumeState resume;       // where a run handed over to this one stood
  bool appendLogs = false;  // trace, sound log and recording continue the files of that run
  // The script is a recording: the run takes the time of day and the SPEED
  // file it holds.
  std::optional<RecordingHeader> recorded;
  std::string recordingNote;  // a warning about the recording, said at the start
  // A game continued (--continue): its first `recordedEvents` events are
  // the recording's own, not recorded again.
  std::optional<ContinuedGame> continued;
  std::size_t recordedEvents = 0;
};

class HeadlessHost final : public DesktopHost, private VirtualRunHost {
 public:
  static constexpr std::uint64_t idleEnd_us = VirtualRun::idleEnd_us;

  explicit HeadlessHost(HeadlessSetup setup);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Opens the trace, sound log and WAV files the options name. On failure
  // returns false and sets `error` to one line naming the file.
  bool openOutputs(std::string& error);

  int run(const std::function<Ending()>& program) override;
  void present(const Frame& frame) override;
  std::optional<BiosKey> takeKey() override { return run_.takeKey(); }
  MouseReading mouse() override { return run_.mouse(); }
  ClockReading clock() override { return run_.clock(); }
  void letPass(std::chrono::microseconds span) override { run_.letPass(span); }
  void attachAudio(AudioSource& source) override;
  void detachAudio() override;
  void awaitAudio() override { run_.awaitAudio(); }
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;
  void recordTextCells(std::span<const std::uint16_t> cells) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  std::string fileSource(std::string_view name) override;

  // The virtual time, in microseconds since the start of the run.
  std::uint64_t now_us() const { return run_.now_us(); }
  // What a program started in this one's place is given: the passed-on host
  // options and where this run stands.
  std::vector<std::string> handOffArguments() const;
  // Brings the sound up to now and finishes the WAV file and the logs.
  // Returns false when any output could not be written (already reported).
  bool finishOutputs();

 private:
  class FileSoundLog;

  void narrate(std::string_view message, Urgency urgency) override;
  void narrationStatus(const NarrationStatus& status) override { narration_.setStatus(status); }
  void holdAudio() override { run_.bringSoundUp(); }
  void releaseAudio() override {}
  void writeTraceLine(std::string_view kind, std::string_view detail);

  // What the run in virtual time asks of this host.
  void snapshot(const std::string& name) override;
  bool keepsSamples() const override { return wav_.accepting(); }
  void takeSamples(std::span<const std::int16_t> samples) override { wav_.append(samples); }
  void takeSilence(std::uint64_t count) override { wav_.appendSilence(count); }
  bool silenceIsFree() const override { return wav_.writesHoles(); }
  void tell(std::string_view line) override { warn(line); }
  bool stopRequested() override;
  void fired(const ScriptEvent& event, std::uint64_t at_us) override;
  // While narrating, F1 ... F3 are answered in the narration, as the window
  // answers them, and never reach the program.
  bool takes(const ScriptEvent& event, std::uint64_t at_us) override;
  void stopping(std::uint64_t at_us) override { recorder_.close(at_us); }

  HeadlessSetup setup_;
  VirtualRun run_;
  FrameCopy frame_;

  WavWriter wav_;
  std::unique_ptr<FileSoundLog> soundLog_;
  OutputFile soundLogOut_;
  OutputFile traceOut_;
  std::FILE* soundLogFile_ = nullptr;  // the streams of the two files above
  std::FILE* traceFile_ = nullptr;
  OutputFile digestsOut_;
  std::FILE* digestsFile_ = nullptr;  // a page digest at each step entered
  RecordingFile recorder_;
  OutputFile narrationOut_;  // the narration's file or standard output
  NarrationLog narration_;
  bool outputFailed_ = false;
  bool finished_ = false;
};

}  // namespace host
