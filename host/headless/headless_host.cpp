// SPDX-License-Identifier: MIT
#include "host/headless/headless_host.h"

#include "host/virtual_time/page_digest.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <limits>

#include "host/common/quoted.h"
#include "host/common/stop_signals.h"
#include "host/virtual_time/audio_clock.h"

namespace host {
namespace {

constexpr std::uint64_t microsPerMs = 1000;
constexpr std::uint64_t pollStep_us = 1;
constexpr std::size_t sampleChunk = 4800;
constexpr std::uint64_t silenceChunk = 10 * AudioSource::sampleRate;    // 10 s
constexpr std::uint64_t stopRenderLimit = 5 * AudioSource::sampleRate;  // 5 s: a few ms to render
constexpr std::uint64_t centisecondsPerDay = 24ull * 60 * 60 * 100;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

// The sound log: one line per thing the player does, in player ticks since
// the start of the run (a resumed run adds the ticks before it began).
class HeadlessHost::FileSoundLog final : public SoundLog {
 public:
  explicit FileSoundLog(std::FILE* file) : file_(file) {}
  // The ticks of the runs before this one, known once the source is attached.
  void setTickOffset(std::uint64_t ticks) { tickOffset_ = ticks; }

  void played(std::uint64_t tick, bool counted, std::uint16_t ticks, std::uint16_t divisor) override {
    std::fprintf(file_, "%" PRIu64 "\tplay\t%d\t%u\t%u\n", tick + tickOffset_, counted ? 1 : 0,
                 static_cast<unsigned>(ticks), static_cast<unsigned>(divisor));
  }
  void idled(std::uint64_t tick) override { std::fprintf(file_, "%" PRIu64 "\tidle\n", tick + tickOffset_); }
  void stopped(std::uint64_t tick) override { std::fprintf(file_, "%" PRIu64 "\tstop\n", tick + tickOffset_); }

 private:
  std::FILE* file_;
  std::uint64_t tickOffset_ = 0;
};

HeadlessHost::HeadlessHost(HeadlessSetup setup) : setup_(std::move(setup)), schedule_(setup_.events) {
  setProgramName(setup_.options.programName);
  const ResumeState& resume = setup_.resume;
  now_us_ = resume.now_us;
  schedule_.resume(resume.nextEvent, resume.previousEvent_us, resume.nextDue_us);
  for (const BiosKey& key : resume.waitingKeys) keys_.push(key);
  buttons_.set(resume.buttons);
  idle_.activity(now_us_);
  waitStart_us_.reset();
  firstSample_ = audio_clock::samplesAt(now_us_);
}

HeadlessHost::~HeadlessHost() {
  if (!finished_) finishOutputs();
}

bool HeadlessHost::openOutputs(std::string& error) {
  const HostOptions& options = setup_.options;
  const OutputFile::Mode mode = setup_.appendLogs ? OutputFile::Mode::append : OutputFile::Mode::replace;
  // One that cannot be opened stops the run before it starts: the files this
  // call made go again and those that were there stay as they were, so
  // nothing of the run is left behind.
  const auto giveUp = [&](const std::string& = {}) {
    traceOut_.abandon();
    soundLogOut_.abandon();
    digestsOut_.abandon();
    digestsFile_ = nullptr;
    wav_.abandon();
    traceFile_ = soundLogFile_ = nullptr;
    soundLog_.reset();
    if (!setup_.appendLogs) recorder_.discard();
    return false;
  };
  if (!setup_.recordingNote.empty()) warn(setup_.recordingNote);
  if (!options.tracePath.empty()) {
    if (!traceOut_.open(options.tracePath, mode, error)) return giveUp();
    traceFile_ = traceOut_.lineStream();
    if (traceFile_ == nullptr) return giveUp(error = printablePath(options.tracePath) + ": " + std::strerror(errno));
  }
  if (!options.soundLogPath.empty()) {
    if (!soundLogOut_.open(options.soundLogPath, mode, error)) return giveUp();
    soundLogFile_ = soundLogOut_.lineStream();
    if (soundLogFile_ == nullptr) {
      return giveUp(error = printablePath(options.soundLogPath) + ": " + std::strerror(errno));
    }
    soundLog_ = std::make_unique<FileSoundLog>(soundLogFile_);
  }
  if (!options.digestsPath.empty()) {
    if (!digestsOut_.open(options.digestsPath, mode, error)) return giveUp();
    digestsFile_ = digestsOut_.lineStream();
    if (digestsFile_ == nullptr)
      return giveUp(error = printablePath(options.digestsPath) + ": " + std::strerror(errno));
  }
  if (!options.wavPath.empty() && !wav_.open(options.wavPath, error)) return giveUp();
  if (!options.recordPath.empty()) {
    RecordingHeader header;
    header.version = std::string(gameVersion());
    header.startTime = options.startTime;
    header.speed = readFileStart(*this, "SPEED", recordedSpeedLimit);
    header.host = "headless";
    if (!recorder_.open(options.recordPath, setup_.appendLogs, header, error)) return giveUp();
  }
  return true;
}

int HeadlessHost::run(const std::function<Ending()>& program) {
  const Ending ending = runGuarded(program);
  // The console's sound went with the program (it detached on its way out).
  audio_ = nullptr;
  if (ending.execProgram.empty()) recorder_.end();
  const bool outputsWritten = finishOutputs() && !setup_.options.outputFailedBefore;
  if (!ending.execProgram.empty()) return startNext(ending.execProgram, handOffArguments());
  // A run whose files could not all be written does not report success, also
  // when the failure was in a program before this one.
  return outputsWritten ? ending.exitStatus : 1;
}

std::vector<std::string> HeadlessHost::handOffArguments() const {
  std::vector<std::string> arguments = setup_.options.passOn;
  ResumeState state;
  state.now_us = now_us_;
  state.nextEvent = schedule_.nextIndex();
  state.previousEvent_us = schedule_.previous_us();
  state.nextDue_us = schedule_.due_us();
  state.waitingKeys.assign(keys_.begin(), keys_.end());
  state.buttons = buttons_.held();
  arguments.push_back("--resume");
  arguments.push_back(encodeResumeState(state));
  // The program started in this one's place ends the run: it passes a
  // failure to write on in its exit status.
  if (outputFailed_ || setup_.options.outputFailedBefore) arguments.push_back("--output-failed-before");
  return arguments;
}

bool HeadlessHost::finishOutputs() {
  if (finished_) return !outputFailed_;
  finished_ = true;
  bringSoundUp();
  if (audio_ != nullptr) audio_->setLog(nullptr);
  std::string error;
  if (!wav_.finish(error)) {
    warn(error);
    outputFailed_ = true;
  }
  auto closeLog = [&](OutputFile& out, std::FILE*& file, const std::string& path) {
    if (file == nullptr) return;
    file = nullptr;
    if (std::ferror(out.lineStream()) != 0) {
      warn(printablePath(path) + (out.keepOld() ? ": could not write the file; it is kept as it was before this run"
                                                : ": could not write the whole file"));
      outputFailed_ = true;
      return;
    }
    std::string failure;
    if (!out.commit(failure)) {
      warn(failure);
      outputFailed_ = true;
    }
  };
  if (std::string recordError; !recorder_.finish(recordError)) {
    warn(recordError);
    outputFailed_ = true;
  }
  closeLog(traceOut_, traceFile_, setup_.options.tracePath);
  closeLog(soundLogOut_, soundLogFile_, setup_.options.soundLogPath);
  closeLog(digestsOut_, digestsFile_, setup_.options.digestsPath);
  soundLog_.reset();
  return !outputFailed_;
}

// Drawing is not activity: a loop that polls and redraws (a die rolling with
// no pause between its faces) waits as cheaply as one that only polls. But
// it is not only waiting: what it draws next may depend on how often it has
// polled, so its wait is stepped through (see pollLength_us).
void HeadlessHost::present(const Frame& frame) {
  frame_.assign(frame);
  lastSeen_us_ = now_us_;
}

std::optional<BiosKey> HeadlessHost::takeKey() {
  beginPoll(true);
  if (const std::optional<BiosKey> key = keys_.take()) {
    idle_.activity(now_us_);
    waitStart_us_.reset();
    return key;
  }
  endEmptyPoll(true);
  return std::nullopt;
}

MouseReading HeadlessHost::mouse() {
  beginPoll(true);
  endEmptyPoll(true);
  return MouseReading{0, 0, buttons_.poll()};
}

ClockReading HeadlessHost::clock() {
  beginPoll(false);
  lastSeen_us_ = now_us_;
  const ClockReading& start = setup_.options.startTime;
  const std::uint64_t startCentiseconds =
      ((static_cast<std::uint64_t>(start.hours) * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  const std::uint64_t centiseconds = (startCentiseconds + now_us_ / 10000) % centisecondsPerDay;
  ClockReading reading;
  reading.hundredths = static_cast<int>(centiseconds % 100);
  reading.seconds = static_cast<int>(centiseconds / 100 % 60);
  reading.minutes = static_cast<int>(centiseconds / 6000 % 60);
  reading.hours = static_cast<int>(centiseconds / 360000);
  endEmptyPoll(false);
  return reading;
}

void HeadlessHost::letPass(std::chrono::microseconds span) {
  throwIfClosing();
  // No time at all is no activity either.
  if (span.count() <= 0) return;
  advanceTo(saturatingAdd(now_us_, static_cast<std::uint64_t>(span.count())));
  idle_.activity(now_us_);
  throwIfClosing();
}

void HeadlessHost::attachAudio(AudioSource& source) {
  audio_ = &source;
  sampleBuffer_.assign(sampleChunk, 0);
  if (soundLog_) soundLog_->setTickOffset(audio_clock::ticksAt(setup_.resume.now_us, source.tickLength()));
  source.setLog(soundLog_.get());
}

void HeadlessHost::detachAudio() {
  // What has sounded up to now still goes into the WAV and the log.
  bringSoundUp();
  if (audio_ != nullptr) audio_->setLog(nullptr);
  audio_ = nullptr;
}

void HeadlessHost::holdAudio() { bringSoundUp(); }

void HeadlessHost::awaitAudio() {
  throwIfClosing();
  if (audio_ != nullptr) advanceTo(audio_clock::afterNextTick(now_us_, audio_->tickLength()));
  bringSoundUp();
  idle_.activity(now_us_);
  throwIfClosing();
}

void HeadlessHost::writeTraceLine(std::string_view kind, std::string_view detail) {
  if (traceFile_ != nullptr) {
    std::fprintf(traceFile_, "%" PRIu64 "\t%.*s", now_us_ / microsPerMs, static_cast<int>(kind.size()), kind.data());
    if (!detail.empty()) std::fprintf(traceFile_, "\t%.*s", static_cast<int>(detail.size()), detail.data());
    std::fputc('\n', traceFile_);
  }
  idle_.activity(now_us_);
  waitStart_us_.reset();
}

void HeadlessHost::recordEvent(std::string_view kind, std::string_view detail) { writeTraceLine(kind, detail); }

void HeadlessHost::recordTextCells(std::span<const std::uint16_t> cells) { frame_.assignTextCells(cells); }

FileStatus HeadlessHost::readFile(std::string_view name, const FilePieces& take) {
  // A replayed recording brings the SPEED file of its run along.
  if (!setup_.recorded || name != "SPEED") return HostBase::readFile(name, take);
  const FileContents& speed = setup_.recorded->speed;
  if (speed.status == FileStatus::ok && !speed.bytes.empty()) take(speed.bytes);
  return speed.status;
}

void HeadlessHost::enterStep(std::string_view step, std::string_view detail) {
  writeTraceLine(step, detail);
  if (digestsFile_ != nullptr) {
    std::fprintf(digestsFile_, "%" PRIu64 "\t%.*s\t%s\n", now_us_ / microsPerMs, static_cast<int>(step.size()),
                 step.data(), pageDigest(frame_.indices, frame_.palette).c_str());
  }
  // An event timed from the entry into this step now knows its time.
  if (schedule_.enterStep(step, now_us_)) fireDueEvents();
}

void HeadlessHost::beginPoll(bool inputPoll) {
  throwIfClosing();
  advanceTo(saturatingAdd(now_us_, pollLength_us(inputPoll)));
  throwIfClosing();
}

std::uint64_t HeadlessHost::pollLength_us(bool inputPoll) const {
  if (!idle_.isIdle(now_us_)) return pollStep_us;
  constexpr std::uint64_t step = IdleRule::idleStep_us;
  // A program that has done nothing but poll the keys and the mouse since
  // it went idle finds nothing at every poll until the next thing that can
  // happen: a scripted event, the idle end, the end of time. Its polls in
  // between change nothing, so the poll that meets that moment comes at
  // once: the same poll, at the same time, as stepping through the wait
  // would give, whatever its length. One that reads the clock sees it move,
  // and one that draws shows something that changes with each pass (a die
  // cycling its faces): those step.
  const std::uint64_t streakStart_us = now_us_ - idle_.idleFor_us(now_us_);
  if (!inputPoll || !waitStart_us_ || (lastSeen_us_ && *lastSeen_us_ >= streakStart_us)) return step;
  std::uint64_t deadline_us = std::numeric_limits<std::uint64_t>::max() - idleEnd_us;
  if (schedule_.due_us()) deadline_us = std::min(deadline_us, *schedule_.due_us());
  if (scriptUsedUp()) deadline_us = std::min(deadline_us, *waitStart_us_ + idleEnd_us);
  if (deadline_us <= now_us_ + step) return step;
  return (deadline_us - now_us_ + step - 1) / step * step;
}

void HeadlessHost::endEmptyPoll(bool inputPoll) {
  idle_.emptyPoll(now_us_);
  // The program waits for input from its first poll of the keys or the mouse
  // that finds nothing, whatever it does after it (a die cycles its faces
  // with a pause for each), until a key is taken, a scripted event comes or
  // a step is entered. At the end of virtual time nothing more can come at
  // all, whatever is polled.
  // (Virtual time ends at 2^64 us: within the idle end of it, a wait could
  // never grow long enough.)
  const bool endOfTime = now_us_ >= std::numeric_limits<std::uint64_t>::max() - idleEnd_us;
  if (inputPoll && !waitStart_us_) waitStart_us_ = now_us_;
  const bool waitedLong = inputPoll && now_us_ - *waitStart_us_ >= idleEnd_us;
  if (!waitedLong && !endOfTime) return;
  if (!scriptUsedUp()) return;
  if (const ScriptEvent* stuck = schedule_.next()) {
    const ScriptEvent& event = *stuck;
    warn(printablePath(setup_.options.scriptPath) + ":" + std::to_string(event.line) +
         ": the event never came due: no entry into " + printable(event.time.step) + " followed the previous event");
  }
  idle_.activity(now_us_);
  throw CloseRequested{};
}

void HeadlessHost::throwIfClosing() {
  // SIGINT or SIGTERM: the run ends here, as at a scripted close.
  if (stopRequested() && !closePending_) {
    closePending_ = true;
    recorder_.close(now_us_);
  }
  if (!closePending_) return;
  closePending_ = false;
  idle_.activity(now_us_);
  throw CloseRequested{};
}

bool HeadlessHost::scriptUsedUp() const {
  // An event waiting for a step that does not come counts as used up too:
  // otherwise a program that only waits for input would never end.
  return schedule_.usedUp();
}

void HeadlessHost::advanceTo(std::uint64_t target_us) {
  fireDueEvents();
  while (!closePending_ && schedule_.due_us() && *schedule_.due_us() <= target_us) {
    now_us_ = std::max(now_us_, *schedule_.due_us());
    fireDueEvents();
  }
  if (!closePending_) now_us_ = std::max(now_us_, target_us);
}

void HeadlessHost::fireDueEvents() {
  while (const ScriptEvent* event = schedule_.takeDue(now_us_)) fire(*event);
}

void HeadlessHost::fire(const ScriptEvent& event) {
  idle_.activity(now_us_);
  waitStart_us_.reset();
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) {
        keys_.push(key);
        recorder_.key(now_us_, key);
      }
      break;
    case ScriptAction::mouse:
      buttons_.set(event.buttons);
      recorder_.mouse(now_us_, event.buttons);
      break;
    case ScriptAction::snapshot: {
      std::string error;
      if (!writeSnapshot(setup_.options.snapshotDir, event.name, frame_, error)) {
        warn(error);
        outputFailed_ = true;
      }
      break;
    }
    case ScriptAction::close:
      closePending_ = true;
      recorder_.close(now_us_);
      break;
  }
}

void HeadlessHost::bringSoundUp() {
  if (audio_ == nullptr) return;
  const std::uint64_t target = audio_clock::samplesAt(now_us_) - firstSample_;
  if (target <= samplesDone_) return;
  if (!wav_.accepting()) {
    audio_->advance(target - samplesDone_);
    samplesDone_ = target;
    return;
  }
  // After SIGINT or SIGTERM the sound still goes up to where the game
  // stopped, as long as that costs next to nothing: silence where the file
  // can have a hole, and at most a few seconds of sound rendered. Beyond
  // that the recording ends where it stands and the rest goes unheard.
  std::uint64_t renderAfterStop = stopRenderLimit;
  while (samplesDone_ < target) {
    const std::uint64_t rest = target - samplesDone_;
    const bool stopping = stopRequested();
    const bool settled = audio_->settled();
    if (!wav_.accepting() || (stopping && (settled ? !wav_.writesHoles() : renderAfterStop == 0))) {
      audio_->advance(rest);
      samplesDone_ = target;
      break;
    }
    if (settled) {
      // Silence from here on, which rendering would not change: a hole in
      // the file (zeros written where it cannot have one), a stretch at a
      // time so that a stop still stops.
      const std::uint64_t count = std::min(rest, silenceChunk);
      audio_->advance(count);
      wav_.appendSilence(count);
      samplesDone_ += count;
      continue;
    }
    std::uint64_t count = std::min<std::uint64_t>(sampleChunk, rest);
    if (stopping) {
      count = std::min(count, renderAfterStop);
      renderAfterStop -= count;
    }
    const std::span<std::int16_t> out(sampleBuffer_.data(), static_cast<std::size_t>(count));
    audio_->render(out);
    wav_.append(out);
    samplesDone_ += count;
  }
}

}  // namespace host
