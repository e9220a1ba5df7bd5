// SPDX-License-Identifier: MIT
// Recordings read and written: the header's lines as an editor may leave
// them, the notes of a recording cut short naming the exact line, the SPEED
// file's bytes exactly, and the size limit a recording made never passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/virtual_time/recording.h"
#include "host/virtual_time/script.h"

namespace {

const std::string version(host::gameVersion());
const std::string head = "# periwoxs recording 1\n# version: " + version + "\n";
const std::string whole = head + "# time: 10:00:00.00\n# speed: ok \"1\"\n10 key a\n# end\n";

TEST(RecordingReader, TakesTheHeaderAsAnEditorMayLeaveIt) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string crlf;
  for (const char c : whole) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Case cases[] = {
      {"plain", whole},
      {"CRLF line ends", crlf},
      {"a byte-order mark", "\xEF\xBB\xBF" + whole},
      {"blanks after the version", "# periwoxs recording 1\n# version: " + version +
                                       " \t\n# time: 10:00:00.00\n# speed: ok \"1\"\n10 key a\n# end\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const host::LoadedScript loaded = host::loadScript(c.text, "r.rec");
    EXPECT_EQ(loaded.error, "");
    ASSERT_TRUE(loaded.recorded);
    EXPECT_EQ(loaded.recorded->startTime.hours, 10);
    EXPECT_EQ(loaded.recorded->speed.bytes, std::vector<std::uint8_t>{'1'});
    EXPECT_EQ(loaded.note, "");
    ASSERT_EQ(loaded.events.size(), 1u);
  }
}

TEST(RecordingReader, RefusesAHeaderWithoutItsLinesAndNamesTheLineOfACut) {
  struct Case {
    std::string text;
    std::string error;
    std::string note;
  };
  const Case cases[] = {
      {head + "# speed: ok \"1\"\n10 key a\n", "r.rec:4: damaged recording: no time line in its header", ""},
      {head + "# time: 10:00:00.00\n10 key a\n", "r.rec:4: damaged recording: no speed line in its header", ""},
      {"# periwoxs recording 1\n# time: 10:00:00.00\n# speed: ok \"1\"\n",
       "r.rec:4: damaged recording: no version line in its header", ""},
      {head + "# time: 24:00:00.00\n# speed: ok \"1\"\n", "r.rec:3: damaged recording: the time of day", ""},
      // Cut in its sixth line: the note names the line cut, the replay goes
      // up to the event before it.
      {head + "# time: 10:00:00.00\n# speed: ok \"1\"\n10 key a\n20 ke", "",
       "r.rec:6: the recording ends in a line cut short; it is replayed up to its event before"},
      {head + "# time: 10:00:00.00\n# speed: ok \"1\"\n10 key a\n", "",
       "r.rec:5: the recording stops before the run's end; it is replayed up to its last event"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const host::LoadedScript loaded = host::loadScript(c.text, "r.rec");
    EXPECT_EQ(loaded.error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(loaded.error.empty(), c.error.empty()) << loaded.error;
    EXPECT_EQ(loaded.note, c.note);
  }
}

// The SPEED file's bytes go into the header escaped, each as it was, up to
// as much as the game reads (64 KiB), which reads back whole.
TEST(RecordingReader, TheSpeedFileComesBackByteForByteUpToItsLimit) {
  host::RecordingHeader header;
  header.version = version;
  header.startTime = {10, 0, 0, 0};
  header.speed.status = host::FileStatus::ok;
  header.speed.bytes = {0x0d, 0x0a, 0x00, 0xff, '"', '\\', 'A', 0x7f, 0x20};
  const std::string text = host::formatRecordingHeader(header);
  EXPECT_NE(text.find("# speed: ok \"\\x0d\\x0a\\x00\\xff\\x22\\x5cA\\x7f \"\n"), std::string::npos) << text;
  const host::LoadedScript loaded = host::loadScript(text, "r.rec");
  ASSERT_TRUE(loaded.recorded) << loaded.error;
  EXPECT_EQ(loaded.recorded->speed.bytes, header.speed.bytes);

  for (const std::size_t size : {host::recordedSpeedLimit, host::recordedSpeedLimit + 1}) {
    header.speed.bytes.assign(size, '7');
    const host::LoadedScript big = host::loadScript(host::formatRecordingHeader(header), "r.rec");
    SCOPED_TRACE(size);
    if (size == host::recordedSpeedLimit) {
      ASSERT_TRUE(big.recorded) << big.error;
      EXPECT_EQ(big.recorded->speed.bytes.size(), size);
    } else {
      EXPECT_NE(big.error.find("damaged recording: the SPEED file's record"), std::string::npos) << big.error;
    }
  }
}

// A run that types without end makes a recording no longer than a script
// may be, which replays as one cut short at the limit.
TEST(Recorder, ARecordingMadeStaysWithinTheScriptLimitAndReplays) {
  std::string text;
  host::Recorder recorder;
  host::RecordingHeader header;
  header.version = version;
  header.speed.status = host::FileStatus::notFound;
  ASSERT_TRUE(recorder.start([&](std::string_view line) { text += line; }, &header));
  std::uint64_t at_us = 0;
  while (!recorder.full()) recorder.key(at_us += 1500, host::BiosKey{'a', 0x1e});
  recorder.key(at_us += 1500, host::BiosKey{'a', 0x1e});
  recorder.end();
  EXPECT_LE(text.size(), host::scriptSizeLimit);
  EXPECT_GT(text.size(), host::scriptSizeLimit - 100);
  EXPECT_FALSE(recorder.failed());
  const host::LoadedScript loaded = host::loadScript(text, "r.rec");
  EXPECT_EQ(loaded.error, "");
  EXPECT_NE(loaded.note.find("stops before the run's end"), std::string::npos) << loaded.note;
  EXPECT_NE(text.find("# the recording reached its limit of 1 MiB here"), std::string::npos);
}

}  // namespace
