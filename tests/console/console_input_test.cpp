// SPDX-License-Identifier: MIT
// Keyboard, mouse, clock, the SPEED file and the tune list through the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_reader.h"
#include "console/speed_file.h"
#include "support/fake_host.h"
#include "support/service_error.h"

namespace {

using console::Text;
using testing_support::FakeHost;

using testing_support::errorOf;

class ConsoleInput : public ::testing::Test {
 protected:
  // Declared before console, because members are built in this order and console is constructed
  // from it.
  FakeHost host;
  console::Console console{host, {"T1", "T2"}};
};

TEST_F(ConsoleInput, ReadKeyTakesOneReportedKeyAndNeverWaits) {
  EXPECT_EQ(console.readKey(), "");
  host.typeChar('1', 2);
  host.typeChar('\r', 28);
  host.keys.push_back({0, 0});      // no code, no listed scan code: skipped
  host.keys.push_back({0, 69});     // Num Lock: skipped
  host.keys.push_back({0xE0, 72});  // Up on the separate cursor block
  EXPECT_EQ(console.readKey(), "1");
  EXPECT_EQ(console.readKey(), "\r");
  // The same call passes over both skipped entries and goes on to Up; an empty text here would
  // look to a caller like no key waiting.
  const Text up = console.readKey();
  // The length is given because the text starts with a zero byte, where a plain C string would end
  // at once; 0x48 is the scan code 72.
  EXPECT_EQ(up, Text("\0\x48", 2));
  EXPECT_EQ(console::charCode(up), 0);
  EXPECT_EQ(console.readKey(), "");
  EXPECT_TRUE(host.keys.empty());
}

TEST_F(ConsoleInput, ServicesPresentTheScreenBeforeTimePasses) {
  console.printText("A");
  console.readKey();
  // Even a readKey that finds no key presents the pending A.
  EXPECT_EQ(host.presents, 1u);
  ASSERT_EQ(host.lastCells.size(), 80u * 25u);
  // The character sits in the high byte of a cell.
  EXPECT_EQ(host.lastCells[0] >> 8, 'A');
  console.mouseState();
  console.timeOfDay();
  EXPECT_EQ(host.presents, 1u);  // nothing changed since
  console.printText("B");
  console.passTime(std::chrono::milliseconds(5));
  EXPECT_EQ(host.presents, 2u);
  EXPECT_EQ(host.elapsed, std::chrono::milliseconds(5));
  EXPECT_EQ(host.lastCells[1] >> 8, 'B');
}

// Only the low three bits get through: 0x1FA ends in binary 010 and gives 2, 0xFF gives 7.
TEST_F(ConsoleInput, MouseButtonsAreCutToThreeBits) {
  const std::vector<std::pair<std::uint16_t, std::int16_t>> buttons = {{0, 0}, {1, 1}, {2, 2},    {3, 3},
                                                                       {4, 4}, {7, 7}, {0xFF, 7}, {0x1FA, 2}};
  for (const auto& [held, reported] : buttons) {
    host.mouseReading = {123, 45, held};
    const console::MouseState state = console.mouseState();
    EXPECT_EQ(state.buttons, reported) << held;
    EXPECT_EQ(state.x, 123);
    EXPECT_EQ(state.y, 45);
  }
}

TEST_F(ConsoleInput, TimeOfDayReadsTheHostClock) {
  host.clockReading = {10, 15, 29, 50};
  // The last field, 50, carries the second from 29 to 30, so the time is rounded, not cut.
  EXPECT_EQ(console.timeOfDay(), "10:15:30");
  EXPECT_EQ(console::numericValue(console::rightText(console.timeOfDay(), 2)), 30.0);
}

TEST_F(ConsoleInput, ReadSpeedFile) {
  host.setFile("SPEED", "1000\r\n");
  EXPECT_EQ(console.readSpeedFile(), 1000.0f);
  host.setFile("SPEED", "");
  // An empty file is an error, not the number 0.
  EXPECT_EQ(errorOf([&] { console.readSpeedFile(); }), console::message::inputPastEnd);
  host.files.erase("SPEED");
  host.setFile("SPEED.TXT", "5");  // exactly SPEED, no extension added
  EXPECT_EQ(errorOf([&] { console.readSpeedFile(); }), console::message::fileNotFound);
}

TEST_F(ConsoleInput, SpeedFileThatCannotBeOpened) {
  const std::vector<std::pair<host::FileStatus, std::string_view>> cases = {
      {host::FileStatus::notFound, console::message::fileNotFound},
      {host::FileStatus::accessDenied, console::message::pathFileAccessError},
      {host::FileStatus::locked, console::message::permissionDenied},
      {host::FileStatus::tooManyFiles, console::message::tooManyFiles},
  };
  for (const auto& [status, message] : cases) {
    // The file holds a readable 5 in each case, so the error can come only from the open status.
    host.files["SPEED"] = host::FileContents{status, {'5'}};
    EXPECT_EQ(errorOf([&] { console.readSpeedFile(); }), message);
  }
}

// Only the start of SPEED can matter: the rest of a file that runs on is not
// read, as if the file ended there.
TEST_F(ConsoleInput, SpeedFileIsReadNoFurtherThanItsStart) {
  // Blanks fill the whole limit and the number starts just past it, so no digit is seen.
  host.setFile("SPEED", std::string(console::speedFileReadLimit, ' ') + "1000");
  EXPECT_EQ(errorOf([&] { console.readSpeedFile(); }), console::message::inputPastEnd);
  // Four blanks fewer put the last digit on the last byte that is read, so the number arrives
  // whole.
  host.setFile("SPEED", std::string(console::speedFileReadLimit - 4, ' ') + "1000");
  EXPECT_EQ(console.readSpeedFile(), 1000.0f);
}

TEST_F(ConsoleInput, TuneListRunsOutOfData) {
  EXPECT_EQ(console.nextDataItem(), "T1");
  EXPECT_EQ(console.nextDataItem(), "T2");
  EXPECT_EQ(errorOf([&] { console.nextDataItem(); }), console::message::outOfData);
  // The second failure shows that running out does not wrap round to T1.
  EXPECT_EQ(errorOf([&] { console.nextDataItem(); }), console::message::outOfData);
}

// Constructing the console is enough to attach it; no sound has been asked for.
TEST_F(ConsoleInput, SoundIsAttachedToTheHost) { EXPECT_NE(host.audio, nullptr); }

}  // namespace
