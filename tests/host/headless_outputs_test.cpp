// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "host/virtual_time/audio_clock.h"
#include "host/virtual_time/resume_state.h"
#include "tests/host/headless_fixture.h"
#include "tests/host/png_reader.h"

namespace {

using headless_test::fileText;
using headless_test::makeHost;
using headless_test::ScratchFolder;

// Virtual time moves here only through letPass and the polls. Entering a step and recording an
// event take none, which is why "end" and "newGame" carry the same stamp.
TEST(HeadlessTrace, LinesCarryTheWholeMillisecondKindAndDetail) {
  const ScratchFolder folder("trace");
  host::HostOptions options;
  options.tracePath = (folder / "trace.txt").string();
  auto host = makeHost("", options);
  host->letPass(std::chrono::milliseconds(12));
  for (int i = 0; i < 999; ++i) host->takeKey();  // 12.999 ms: still 12
  host->enterStep("player1Turn", "0\t0\t0\t");
  // The thousandth poll of 1 us brings the time from 12.999 to exactly 13.000 ms, so the next line
  // is the first to be stamped 13.
  host->takeKey();
  host->recordEvent("end", "0");
  host->enterStep("newGame", "");
  ASSERT_TRUE(host->finishOutputs());
  // The detail is written as given, its trailing tab included, while an empty detail adds no tab
  // after the kind, as in the newGame line.
  EXPECT_EQ(fileText(options.tracePath), "12\tplayer1Turn\t0\t0\t0\t\n13\tend\t0\n13\tnewGame\n");
}

TEST(HeadlessTrace, StepTimesCountFromTheNextEntryAfterThePreviousEvent) {
  auto host = makeHost("100 key a\n@rollPlayer1Die+400 key Space\n@newGame key Esc\n");
  // Were this entry counted, Space would come due at 400 ms, and the poll at about 599 ms that
  // must find no key would take it.
  host->enterStep("rollPlayer1Die", "");  // before the previous event: does not count
  host->letPass(std::chrono::milliseconds(150));
  ASSERT_EQ(host->takeKey(), (host::BiosKey{'a', 0x1E}));
  host->letPass(std::chrono::milliseconds(50));
  host->enterStep("player1Turn", "");     // another step
  host->enterStep("rollPlayer1Die", "");  // at 200.001 ms
  host->letPass(std::chrono::milliseconds(399));
  // The step was entered at 200.001 ms, so Space is due at 600.001 ms. This poll starts at 599.001
  // ms and ends 1 us later; the millisecond after it then crosses the due time.
  EXPECT_FALSE(host->takeKey());
  host->letPass(std::chrono::milliseconds(1));
  EXPECT_EQ(host->takeKey(), (host::BiosKey{' ', 0x39}));
  // "+0" after a step takes effect within the trace call itself.
  host->enterStep("newGame", "");
  EXPECT_EQ(host->takeKey(), (host::BiosKey{27, 1}));
}

TEST(HeadlessSnapshot, WritesThePictureAsShownAndTheTextCells) {
  const ScratchFolder folder("snapshot");
  host::HostOptions options;
  options.snapshotDir = folder.string();
  auto host = makeHost("5 snapshot text\n10 snapshot page\n20 snapshot gone\n", options);

  std::vector<std::uint8_t> indices(host::Frame::width * host::Frame::height, 1);
  indices[0] = 15;
  indices.back() = 7;
  // A cell holds the character in its high byte and the colours in its low byte, so 0x2007 is a
  // space with attribute 07.
  std::vector<std::uint16_t> cells(host::Frame::textColumns * host::Frame::textRows, 0x2007);
  cells[0] = 0x411F;  // 'A', white on blue
  cells[80 * 25 - 1] = 0xDB0E;
  host::Frame frame;
  frame.indices = indices;
  frame.palette[1] = host::Rgb{0, 0, 170};
  frame.palette[15] = host::Rgb{255, 255, 255};
  host->recordTextCells(cells);
  host->present(frame);
  // Reaches exactly 5 ms, the time of the first snapshot. It has to come before the second present
  // below, or text.png would show the later picture.
  host->letPass(std::chrono::milliseconds(5));

  // The picture changes after it is shown: the snapshot keeps what was shown.
  indices[0] = 3;
  frame.palette[1] = host::Rgb{0, 170, 0};
  // An empty span stands for a picture without text cells. The snapshot at 10 ms therefore writes
  // page.png but no page.txt, although the picture before it had cells.
  host->recordTextCells({});
  host->present(frame);
  host->letPass(std::chrono::milliseconds(5));

  const test_png::IndexedPicture text = test_png::read((folder / "text.png").string());
  EXPECT_EQ(text.width, 640);
  EXPECT_EQ(text.height, 350);
  EXPECT_EQ(text.indices[0], 15);
  EXPECT_EQ(text.indices.back(), 7);
  EXPECT_EQ(text.palette[1], (host::Rgb{0, 0, 170}));

  const std::string listing = fileText(folder / "text.txt");
  std::istringstream lines(listing);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // A row is 80 cells of four hex digits with a space between neighbours and none at the end: 80
    // * 4 + 79 = 399 characters.
    ASSERT_EQ(line.size(), 80u * 5 - 1) << count;
    if (count == 1) {
      EXPECT_EQ(line.substr(0, 10), "411F 2007 ");
    }
    if (count == 25) {
      EXPECT_EQ(line.substr(line.size() - 9), "2007 DB0E");
    }
  }
  EXPECT_EQ(count, 25);
  EXPECT_EQ(listing.back(), '\n');

  const test_png::IndexedPicture page = test_png::read((folder / "page.png").string());
  EXPECT_EQ(page.indices[0], 3);
  EXPECT_EQ(page.palette[1], (host::Rgb{0, 170, 0}));
  EXPECT_FALSE(std::filesystem::exists(folder / "page.txt"));

  // A snapshot that cannot be written is reported and fails the run.
  std::filesystem::remove_all(folder.path());
  testing::internal::CaptureStderr();
  // Goes from 10 to 20 ms, where the third snapshot finds its folder removed. The call itself does
  // not throw: the failure goes to standard error and is kept until finishOutputs returns false.
  host->letPass(std::chrono::milliseconds(10));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("gone.png"), std::string::npos);
  EXPECT_FALSE(host->finishOutputs());
}

// A sound source that records how the host drives it.
class RecordingSource : public host::AudioSource {
 public:
  // Both counters are in samples, 48000 to the virtual second. Each stretch of sound should raise
  // one of them: rendered when a WAV file needs the samples, advanced when the sound only has to
  // keep up with the time.
  std::uint64_t rendered = 0;
  std::uint64_t advanced = 0;
  host::SoundLog* log = nullptr;
  void render(std::span<std::int16_t> out) override {
    // A ramp from 0 to 999 that goes on from one call to the next, since it starts at the count
    // rendered so far and not at 0.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>((rendered + i) % 1000);
    rendered += out.size();
  }
  void advance(std::uint64_t frames) override { advanced += frames; }
  void setLog(host::SoundLog* soundLog) override { log = soundLog; }
  host::SampleSpan tickLength() const override {
    return {host::timebase::samplesPerTickNumerator, host::timebase::samplesPerTickDenominator};
  }
};

TEST(HeadlessSound, TheSoundIsBroughtUpToTheVirtualTimeOnEveryLock) {
  // Declared before the host and so destroyed after it: the host holds on to the attached source
  // and may still call it while it lives.
  RecordingSource source;
  auto host = makeHost("");
  host->attachAudio(source);
  EXPECT_EQ(source.log, nullptr);
  host->letPass(std::chrono::milliseconds(1000));
  { const host::AudioLock lock = host->lockAudio(); }
  EXPECT_EQ(source.advanced, 48000u);
  for (int i = 0; i < 21; ++i) host->takeKey();  // 1.000021 s: floor(48001.008) samples
  const host::AudioLock lock = host->lockAudio();
  EXPECT_EQ(source.advanced, 48001u);
  // No WAV file was asked for, so no samples are made and the source is only moved forward.
  EXPECT_EQ(source.rendered, 0u);
}

// A player tick lasts 2048 / 1193180 s, about 1.716 ms or 82.39 samples. It is no whole number of
// microseconds or samples, so a host that added up rounded ticks would drift from the true time.
TEST(HeadlessSound, AwaitingTheSoundGoesOnePlayerTickAtATime) {
  RecordingSource source;
  auto host = makeHost("");
  host->attachAudio(source);
  for (std::uint64_t tick = 1; tick <= 600; ++tick) {
    host->awaitAudio();
    ASSERT_EQ(host::audio_clock::ticksAt(host->now_us(), source.tickLength()), tick);
    // The sample in which the tick falls has been run.
    ASSERT_GT(source.advanced * 1193180, tick * 2048 * 48000);
  }
  // 600 ticks are about 1029853 us. The 50 us allowed are less than three samples, so rounding
  // must not pile up from tick to tick.
  EXPECT_NEAR(static_cast<double>(host->now_us()), 600 * 2048e6 / 1193180, 50.0);
}

TEST(HeadlessSound, WavAndSoundLogFiles) {
  const ScratchFolder folder("sound");
  host::HostOptions options;
  options.wavPath = (folder / "out.wav").string();
  options.soundLogPath = (folder / "sound.log").string();
  RecordingSource source;
  {
    auto host = makeHost("", options);
    host->attachAudio(source);
    ASSERT_NE(source.log, nullptr);
    source.log->played(3, true, 33, 994);
    source.log->played(36, false, 2, 18);
    source.log->idled(38);
    source.log->stopped(40);
    host->letPass(std::chrono::milliseconds(250));
    ASSERT_TRUE(host->finishOutputs());
    // finishOutputs takes the log back from the source, so the source, which outlives this host,
    // keeps no pointer to a log that is gone.
    EXPECT_EQ(source.log, nullptr);
  }
  // 250 ms at 48000 samples a second are 12000. All are rendered and none skipped by advance, or
  // the WAV file would have gaps.
  EXPECT_EQ(source.rendered, 12000u);
  EXPECT_EQ(source.advanced, 0u);
  // The WAV header takes 44 bytes, and each sample is two bytes on a single channel.
  EXPECT_EQ(std::filesystem::file_size(options.wavPath), 44u + 2 * 12000);
  EXPECT_EQ(fileText(options.soundLogPath), "3\tplay\t1\t33\t994\n36\tplay\t0\t2\t18\n38\tidle\n40\tstop\n");

  // A run resumed at 1 s continues the log in player ticks since the first run began.
  host::ResumeState resume;
  resume.now_us = 1000000;
  options.wavPath.clear();
  // Set up by hand because makeHost has no way to ask for appendLogs, which keeps the lines of the
  // first run in the file.
  host::HeadlessSetup setup;
  setup.options = options;
  setup.resume = resume;
  setup.appendLogs = true;
  host::HeadlessHost resumed(setup);
  std::string error;
  ASSERT_TRUE(resumed.openOutputs(error)) << error;
  RecordingSource second;
  resumed.attachAudio(second);
  // The source counts its ticks from its own start, so the host adds those already gone by at the
  // resume point: 1000000 us / 1716.4 us is 582.6, hence the 582 in the log.
  second.log->idled(0);
  resumed.letPass(std::chrono::milliseconds(1));
  ASSERT_TRUE(resumed.finishOutputs());
  EXPECT_EQ(second.advanced, 48u);  // only the samples after the resume point
  EXPECT_EQ(fileText(options.soundLogPath), "3\tplay\t1\t33\t994\n36\tplay\t0\t2\t18\n38\tidle\n40\tstop\n582\tidle\n");
}

TEST(HeadlessSound, TheSourceIsNotCalledOnceTheProgramHasEnded) {
  // The console's sound goes away with the program: the host must leave it be.
  class EndingSource : public RecordingSource {
   public:
    bool ended = false;
    void render(std::span<std::int16_t> out) override {
      EXPECT_FALSE(ended);
      RecordingSource::render(out);
    }
    void advance(std::uint64_t frames) override {
      EXPECT_FALSE(ended);
      RecordingSource::advance(frames);
    }
    void setLog(host::SoundLog* soundLog) override {
      EXPECT_FALSE(ended);
      RecordingSource::setLog(soundLog);
    }
  };
  const ScratchFolder folder("ended");
  host::HostOptions options;
  options.wavPath = (folder / "out.wav").string();
  options.soundLogPath = (folder / "sound.log").string();
  auto host = makeHost("", options);
  // Declared after the host, unlike the sources above, so it is destroyed first. The host's
  // destructor must leave it alone as well.
  EndingSource source;
  EXPECT_EQ(host->run([&] {
    host->attachAudio(source);
    host->letPass(std::chrono::milliseconds(100));
    { const host::AudioLock lock = host->lockAudio(); }  // the ending stops the sound under the lock
    // From here on any call to the source fails the test, even a setLog that would take the log
    // back. Whatever run does after the program returns must do without the source.
    source.ended = true;
    return host::Ending{};
  }),
            0);
  EXPECT_EQ(source.rendered, 4800u);
  // The file must be complete when run returns, with the 4800 samples of the 100 ms rendered
  // before the program ended.
  EXPECT_EQ(std::filesystem::file_size(options.wavPath), 44u + 2 * 4800);
}

TEST(HeadlessHandOff, ThePassedOnStateContinuesTheTimeline) {
  host::HostOptions options;
  options.passOn = {"--headless", "--script", "test.script"};
  auto first = makeHost("10 text ab\n@titleScreen+5 key c\n+3 mouse 1\n", options);
  first->letPass(std::chrono::milliseconds(12));
  ASSERT_EQ(first->takeKey(), (host::BiosKey{'a', 0x1E}));
  // Entered at 12.001 ms, after 12 ms and one poll, so "c" is due at 17.001 ms.
  first->enterStep("titleScreen", "");
  first->letPass(std::chrono::milliseconds(1));

  const std::vector<std::string> arguments = first->handOffArguments();
  // The three passed-on arguments come first, then --resume and the encoded state.
  ASSERT_EQ(arguments.size(), 5u);
  EXPECT_EQ(arguments[3], "--resume");
  const std::optional<host::ResumeState> state = host::decodeResumeState(arguments[4]);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->now_us, 13001u);
  // Counts from 0: the text event has taken effect, though its "b" still waits in the keyboard
  // buffer, so the key event at index 1 is next.
  EXPECT_EQ(state->nextEvent, 1u);
  EXPECT_EQ(state->previousEvent_us, 10000u);
  EXPECT_EQ(state->nextDue_us, 17001u);
  EXPECT_EQ(state->waitingKeys, (std::vector<host::BiosKey>{{'b', 0x30}}));
  EXPECT_EQ(host::encodeResumeState(*state), arguments[4]);

  // The second host reads the same script but never sees titleScreen entered. It can deliver "c"
  // only because the due time came along in the state.
  auto second = makeHost("10 text ab\n@titleScreen+5 key c\n+3 mouse 1\n", options, *state);
  EXPECT_EQ(second->now_us(), 13001u);
  EXPECT_EQ(second->takeKey(), (host::BiosKey{'b', 0x30}));
  second->letPass(std::chrono::milliseconds(4));
  EXPECT_EQ(second->takeKey(), (host::BiosKey{'c', 0x2E}));
  EXPECT_EQ(second->mouse().buttons, 0);
  // The mouse event counts from when "c" took effect, at 17.001 ms, so it is due at 20.001 ms.
  // With three polls since the last pass the time is now 20.004 ms.
  second->letPass(std::chrono::milliseconds(3));
  EXPECT_EQ(second->mouse().buttons, 1);
}

TEST(HeadlessHandOff, MalformedResumeStatesAreRefused) {
  for (const char* text :
       {"", "1,2,3", "1,0,0,-,-,9", "5,0,9,-,-,0", "1,0,0,x,-,0", "1,0,0,-,4E3,0", "1,0,0,-,ZZ31,0"}) {
    // A refusal is an empty optional, which a caller can tell from a valid state whose values are
    // zero.
    EXPECT_FALSE(host::decodeResumeState(text)) << text;
  }
}

TEST(HeadlessRun, EndsWithTheProgramsStatusOrFailsAHandOffThatCannotStart) {
  auto host = makeHost("");
  EXPECT_EQ(host->run([] { return host::Ending{3, {}}; }), 3);
  auto closing = makeHost("");
  EXPECT_EQ(closing->run([]() -> host::Ending { throw host::CloseRequested{}; }), 0);
  auto handing = makeHost("");
  testing::internal::CaptureStderr();
  // The status 0 in the ending does not count when the next program cannot be started: run returns
  // 1.
  EXPECT_EQ(handing->run([] { return host::Ending{0, "NO-SUCH-PROGRAM.EXE"}; }), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot start NO-SUCH-PROGRAM.EXE"), std::string::npos);
}

// Both hosts share one policy for what escapes the program: any exception but
// a close is one line on standard error and status 1.
TEST(HeadlessRun, AnEscapedFaultIsOneLineOnStandardErrorAndStatusOne) {
  auto host = makeHost("");
  testing::internal::CaptureStderr();
  EXPECT_EQ(host->run([]() -> host::Ending { throw std::runtime_error("lost the board"); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "periwoxs: internal error: lost the board\n");
}

TEST(HeadlessFiles, ReadsFilesOfTheCurrentDirectoryOnly) {
  const ScratchFolder folder("files");
  { std::ofstream(folder / "SPEED") << "1000\r\n"; }
  std::filesystem::create_directory(folder / "DIR");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  std::filesystem::create_symlink("/dev/zero", folder / "ZERO");
  ASSERT_EQ(::mkfifo((folder / "FIFO").c_str(), 0600), 0);
  auto host = makeHost("");
  const auto read = [&](const std::string& name) { return host::readFileStart(*host, name, 1000); };
  const host::FileContents speed = read("SPEED");
  const host::FileContents missing = read("MISSING");
  const host::FileContents folderName = read("DIR");
  // The absolute path names the very file that SPEED has just read, so it is the form of the name
  // that gets it refused.
  const host::FileContents elsewhere = read((folder / "SPEED").string());  // exists, but elsewhere
  const host::FileContents backslash = read("DIR\\SPEED");
  // Read no further than asked, however long the file; a FIFO without a
  // writer does not hold the reading up.
  const host::FileContents endless = read("ZERO");
  const host::FileContents fifo = read("FIFO");
  // Names are looked up in the current directory, so it is put back only after the last read, and
  // before the scratch folder is removed.
  std::filesystem::current_path(previous);

  EXPECT_EQ(endless.status, host::FileStatus::ok);
  EXPECT_EQ(endless.bytes, std::vector<std::uint8_t>(1000, 0));
  EXPECT_EQ(fifo.status, host::FileStatus::ok);
  EXPECT_TRUE(fifo.bytes.empty());

  EXPECT_EQ(speed.status, host::FileStatus::ok);
  EXPECT_EQ(std::string(speed.bytes.begin(), speed.bytes.end()), "1000\r\n");
  // All four give the same status and no bytes, so a caller cannot tell a refused name from a file
  // that is not there.
  for (const host::FileContents& refused : {missing, folderName, elsewhere, backslash}) {
    EXPECT_EQ(refused.status, host::FileStatus::notFound);
    EXPECT_TRUE(refused.bytes.empty());
  }
}

}  // namespace
