// SPDX-License-Identifier: MIT
// The headless host: no window and no audio device. Input comes from a
// script of timed events; time is virtual, in whole microseconds from the
// start of the run, so the same script gives the same run, bit for bit, as
// fast as the machine can go.
//
//   - a pass of the pacing loop lasts exactly 1 ms;
//   - each poll (key, mouse, clock) lasts 1 us, or 1 ms once the program has
//     done nothing but poll for 5 ms (the idle rule);
//   - script events take effect when the time reaches them, within the call
//     that crosses their time;
//   - once the script is used up, 10 minutes of waiting for input end the
//     run as a closed window does: from the first key or mouse poll that
//     finds nothing, whatever the program draws or how it paces itself after
//     it, until a key is taken or a step entered. So does the end of virtual
//     time (2^64 us), where nothing can come any more.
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

#include "host/common/button_latch.h"
#include "host/common/host_base.h"
#include "host/common/idle_rule.h"
#include "host/common/key_buffer.h"
#include "host/common/output_file.h"
#include "host/common/wav_writer.h"
#include "host/headless/snapshot.h"
#include "host/host.h"
#include "host/options.h"
#include "host/virtual_time/recording.h"
#include "host/virtual_time/resume_state.h"
#include "host/virtual_time/script.h"
#include "host/virtual_time/script_schedule.h"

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
};

class HeadlessHost final : public HostBase {
 public:
  static constexpr std::uint64_t idleEnd_us = 10ull * 60 * 1000 * 1000;

  explicit HeadlessHost(HeadlessSetup setup);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Opens the trace, sound log and WAV files the options name. On failure
  // returns false and sets `error` to one line naming the file.
  bool openOutputs(std::string& error);

  int run(const std::function<Ending()>& program) override;
  void present(const Frame& frame) override;
  std::optional<BiosKey> takeKey() override;
  MouseReading mouse() override;
  ClockReading clock() override;
  void letPass(std::chrono::microseconds span) override;
  void attachAudio(AudioSource& source) override;
  void detachAudio() override;
  void awaitAudio() override;
  void enterStep(std::string_view step, std::string_view detail) override;
  void recordEvent(std::string_view kind, std::string_view detail) override;
  void recordTextCells(std::span<const std::uint16_t> cells) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;

  // The virtual time, in microseconds since the start of the run.
  std::uint64_t now_us() const { return now_us_; }
  // What a program started in this one's place is given: the passed-on host
  // options and where this run stands.
  std::vector<std::string> handOffArguments() const;
  // Brings the sound up to now and finishes the WAV file and the logs.
  // Returns false when any output could not be written (already reported).
  bool finishOutputs();

 private:
  class FileSoundLog;

  void holdAudio() override;
  void releaseAudio() override {}
  void writeTraceLine(std::string_view kind, std::string_view detail);

  void beginPoll(bool inputPoll);
  // How far a poll moves virtual time; `inputPoll`: of the keys or the mouse.
  std::uint64_t pollLength_us(bool inputPoll) const;
  // After a poll that found nothing; `inputPoll`: of the keys or the mouse
  // (not the clock).
  void endEmptyPoll(bool inputPoll);
  void throwIfClosing();
  void advanceTo(std::uint64_t target_us);
  void fireDueEvents();
  void fire(const ScriptEvent& event);
  void bringSoundUp();
  bool scriptUsedUp() const;

  HeadlessSetup setup_;
  std::uint64_t now_us_ = 0;
  IdleRule idle_;
  // Since when the program has waited for input: its first empty key or
  // mouse poll after the last key taken, scripted event or step entered.
  std::optional<std::uint64_t> waitStart_us_;
  // When the program last drew or read the clock: a poll loop that does
  // either since it went idle is not only waiting.
  std::optional<std::uint64_t> lastSeen_us_;

  // The script.
  ScriptSchedule schedule_;
  bool closePending_ = false;

  // Input state.
  KeyBuffer<> keys_;
  ButtonLatch buttons_;

  FrameCopy frame_;

  // Sound.
  AudioSource* audio_ = nullptr;
  std::uint64_t firstSample_ = 0;  // the sample this run's sound starts at
  std::uint64_t samplesDone_ = 0;  // samples rendered or advanced, counted from firstSample_
  std::vector<std::int16_t> sampleBuffer_;
  WavWriter wav_;
  std::unique_ptr<FileSoundLog> soundLog_;
  OutputFile soundLogOut_;
  OutputFile traceOut_;
  std::FILE* soundLogFile_ = nullptr;  // the streams of the two files above
  std::FILE* traceFile_ = nullptr;
  OutputFile digestsOut_;
  std::FILE* digestsFile_ = nullptr;  // a page digest at each step entered
  Recorder recorder_;
  bool outputFailed_ = false;
  bool finished_ = false;
};

}  // namespace host
