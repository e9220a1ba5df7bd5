// SPDX-License-Identifier: MIT
#include "host/headless/headless_host.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include "host/virtual_time/page_digest.h"

#include "host/common/output_door.h"
#include "host/common/query_keys.h"
#include "host/common/quoted.h"
#include "host/common/stop_signals.h"
#include "host/timebase.h"
#include "host/virtual_time/audio_clock.h"

namespace host {
namespace {

using timebase::microsPerMs;

VirtualRunSetup runSetup(HeadlessSetup& setup) {
  VirtualRunSetup run;
  run.events = std::move(setup.events);
  run.scriptName = setup.options.scriptPath;
  run.startTime = setup.options.startTime;
  run.resume = setup.resume;
  return run;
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

HeadlessHost::HeadlessHost(HeadlessSetup setup) : setup_(std::move(setup)), run_(runSetup(setup_), *this) {
  setProgramName(setup_.options.programName);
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
    if (narration_.isOpen()) {
      std::string ignored;
      narration_.close(ignored);
    }
    narrationOut_.abandon();
    return false;
  };
  if (!setup_.recordingNote.empty()) warn(setup_.recordingNote);
  if (!options.tracePath.empty()) {
    if (!openOptionOutput(traceOut_, options, Option::trace, mode, error)) return giveUp();
    traceFile_ = traceOut_.lineStream();
    if (traceFile_ == nullptr) return giveUp(error = printablePath(options.tracePath) + ": " + std::strerror(errno));
  }
  if (!options.soundLogPath.empty()) {
    if (!openOptionOutput(soundLogOut_, options, Option::soundLog, mode, error)) return giveUp();
    soundLogFile_ = soundLogOut_.lineStream();
    if (soundLogFile_ == nullptr) {
      return giveUp(error = printablePath(options.soundLogPath) + ": " + std::strerror(errno));
    }
    soundLog_ = std::make_unique<FileSoundLog>(soundLogFile_);
  }
  if (!options.digestsPath.empty()) {
    if (!openOptionOutput(digestsOut_, options, Option::digests, mode, error)) return giveUp();
    digestsFile_ = digestsOut_.lineStream();
    if (digestsFile_ == nullptr)
      return giveUp(error = printablePath(options.digestsPath) + ": " + std::strerror(errno));
  }
  if (!options.narrationPath.empty()) {
    if (!openOptionOutput(narrationOut_, options, Option::narration, mode, error)) return giveUp();
    std::FILE* stream = narrationOut_.lineStream();
    if (stream == nullptr) return giveUp(error = printablePath(options.narrationPath) + ": " + std::strerror(errno));
    narration_.useStream(stream, options.narrationPath);
    narration_.onReaderGone([this](const std::string& line) { warn(line); });
  }
  if (!options.wavPath.empty() && !wav_.open(options.wavPath, error)) return giveUp();
  if (setup_.continued) {
    // The game goes on in its own file, after what it held.
    const std::string& path = options.continuePath;
    const bool first = !options.continuedBytes;
    if (first && !cutBackToGame(path, *setup_.continued, error)) return giveUp();
    if (!recorder_.open(path, true, setup_.continued->header, error)) return giveUp();
    if (first && !setup_.continued->cutNote.empty()) recorder_.note(setup_.continued->cutNote);
  } else if (!options.recordPath.empty()) {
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
  run_.programEnded();
  if (ending.execProgram.empty()) recorder_.end();
  const bool outputsWritten = finishOutputs() && !setup_.options.outputFailedBefore;
  if (!ending.execProgram.empty()) return startNext(ending.execProgram, handOffArguments());
  // A run whose files could not all be written does not report success, also
  // when the failure was in a program before this one.
  return outputsWritten ? ending.exitStatus : 1;
}

std::vector<std::string> HeadlessHost::handOffArguments() const {
  std::vector<std::string> arguments = setup_.options.passOn;
  arguments.push_back("--resume");
  arguments.push_back(encodeResumeState(run_.state()));
  // The companion replays as much of a continued game's file as this run did.
  if (setup_.continued) {
    const std::size_t bytes = setup_.options.continuedBytes.value_or(setup_.continued->keptBytes);
    arguments.insert(arguments.end(), {"--continued-bytes", std::to_string(bytes)});
  }
  // The program started in this one's place ends the run: it passes a
  // failure to write on in its exit status.
  if (outputFailed_ || setup_.options.outputFailedBefore) arguments.push_back("--output-failed-before");
  return arguments;
}

bool HeadlessHost::finishOutputs() {
  if (finished_) return !outputFailed_;
  finished_ = true;
  run_.bringSoundUp();
  if (run_.audio() != nullptr) run_.audio()->setLog(nullptr);
  std::string error;
  if (!wav_.finish(error)) {
    warn(error);
    outputFailed_ = true;
  }
  auto closeLog = [&](OutputFile& out, std::FILE*& file) {
    if (file == nullptr) return;
    file = nullptr;
    if (std::ferror(out.lineStream()) != 0) {
      out.keepOld();
      warn(out.failedWriteMessage());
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
  closeLog(traceOut_, traceFile_);
  closeLog(soundLogOut_, soundLogFile_);
  closeLog(digestsOut_, digestsFile_);
  if (narration_.readerGone()) {
    // Said when it went; nothing more to write.
    std::string ignored;
    narration_.close(ignored);
    narrationOut_.keepOld();
  } else if (!narration_.close(error)) {
    if (narrationOut_.isOpen()) {
      narrationOut_.keepOld();
      error = narrationOut_.failedWriteMessage();
    }
    warn(error);
    outputFailed_ = true;
  } else if (narrationOut_.isOpen()) {
    std::string failure;
    if (!narrationOut_.commit(failure)) {
      warn(failure);
      outputFailed_ = true;
    }
  }
  soundLog_.reset();
  return !outputFailed_;
}

void HeadlessHost::present(const Frame& frame) {
  frame_.assign(frame);
  run_.drew();
}

void HeadlessHost::attachAudio(AudioSource& source) {
  run_.attachAudio(source);
  if (soundLog_) soundLog_->setTickOffset(audio_clock::ticksAt(run_.programStart_us(), source.tickLength()));
  source.setLog(soundLog_.get());
}

void HeadlessHost::detachAudio() {
  // What has sounded up to now still goes into the WAV and the log.
  AudioSource* source = run_.audio();
  run_.detachAudio();
  if (source != nullptr) source->setLog(nullptr);
}

void HeadlessHost::writeTraceLine(std::string_view kind, std::string_view detail) {
  if (traceFile_ != nullptr) {
    std::fprintf(traceFile_, "%" PRIu64 "\t%.*s", run_.now_us() / microsPerMs, static_cast<int>(kind.size()),
                 kind.data());
    if (!detail.empty()) std::fprintf(traceFile_, "\t%.*s", static_cast<int>(detail.size()), detail.data());
    std::fputc('\n', traceFile_);
  }
}

// In a file each message follows the run's virtual time in ms, as the trace
// has it; where a person reads them (standard output: a terminal's screen
// reader, a braille display) the sentences stand alone.
void HeadlessHost::narrate(std::string_view message, Urgency) {
  if (setup_.options.narrationPath == "-") return narration_.write(message);
  narration_.write(message, run_.now_us() / microsPerMs);
}

void HeadlessHost::recordEvent(std::string_view kind, std::string_view detail) {
  writeTraceLine(kind, detail);
  run_.traced();
}

void HeadlessHost::recordTextCells(std::span<const std::uint16_t> cells) { frame_.assignTextCells(cells); }

std::string HeadlessHost::fileSource(std::string_view name) {
  if (!setup_.recorded || name != "SPEED") return {};
  return printablePath(setup_.options.scriptPath);
}

FileStatus HeadlessHost::readFile(std::string_view name, const FilePieces& take) {
  // A replayed recording brings the SPEED file of its run along.
  if (!setup_.recorded || name != "SPEED") return DesktopHost::readFile(name, take);
  const FileContents& speed = setup_.recorded->speed;
  if (speed.status == FileStatus::ok && !speed.bytes.empty()) take(speed.bytes);
  return speed.status;
}

void HeadlessHost::enterStep(std::string_view step, std::string_view detail) {
  writeTraceLine(step, detail);
  if (digestsFile_ != nullptr) {
    std::fprintf(digestsFile_, "%" PRIu64 "\t%.*s\t%s\n", run_.now_us() / microsPerMs, static_cast<int>(step.size()),
                 step.data(), pageDigest(frame_.indices, frame_.palette).c_str());
  }
  run_.enterStep(step);
}

void HeadlessHost::fired(const ScriptEvent& event, std::uint64_t at_us) {
  // A continued game's own events are in its file already.
  if (run_.eventsTaken() <= setup_.recordedEvents) return;
  switch (event.action) {
    case ScriptAction::key:
    case ScriptAction::text:
      for (const BiosKey& key : event.keys) recorder_.key(at_us, key);
      break;
    case ScriptAction::mouse: recorder_.mouse(at_us, event.buttons); break;
    case ScriptAction::close: recorder_.close(at_us); break;
    case ScriptAction::snapshot: break;
  }
}

bool HeadlessHost::takes(const ScriptEvent& event, std::uint64_t at_us) {
  if (!narration_.isOpen() || event.action != ScriptAction::key || event.keys.size() != 1) return false;
  const std::optional<NarrationQuery> query = queryOfKeystroke(event.keys.front());
  if (!query) return false;
  const std::string answer = queryAnswer(narration_, *query);
  if (setup_.options.narrationPath == "-") {
    narration_.writeAside(answer);
  } else {
    narration_.writeAside(answer, at_us / microsPerMs);
  }
  return true;
}

void HeadlessHost::snapshot(const std::string& name) {
  std::string error;
  if (!writeSnapshot(setup_.options.snapshotDir, name, frame_, error)) {
    warn(error);
    outputFailed_ = true;
  }
}

// SIGINT or SIGTERM: the run ends here, as at a scripted close.
bool HeadlessHost::stopRequested() { return host::stopRequested(); }

}  // namespace host
