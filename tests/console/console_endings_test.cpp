// SPDX-License-Identifier: MIT
// The endings of the run: endProgram, the hand-off and the error report.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <source_location>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/fake_host.h"

namespace {

using console::Console;
using console::Text;
using testing_support::FakeHost;

// The characters of one row of the character screen, trailing blanks removed.
std::string rowText(const console::Screen& screen, int row) {
  std::string text;
  // A cell holds the character in its high byte and the attribute in its low byte. Rows and
  // columns count from 1.
  for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>(screen.cell(row, column) >> 8));
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The whole line must match, tab included, but it may stand anywhere in the trace; tests that care
// about order compare traceLines as a whole.
bool traced(const FakeHost& host, const std::string& line) {
  return std::find(host.traceLines.begin(), host.traceLines.end(), line) != host.traceLines.end();
}

class Endings : public ::testing::Test {
 protected:
  // Types a key at the second empty poll: the first ends the emptying of
  // the keyboard, the second is the report's wait for a key.
  std::function<void()> keyWhenWaiting(std::function<void()> whileWaiting = [] {}) {
    // The counter lives in the returned function, so each call of keyWhenWaiting starts again from
    // zero. whileWaiting is held by value because the hook runs after this call has returned.
    return [this, whileWaiting, emptyPolls = 0]() mutable {
      // Testing for exactly 2 makes the hook act once; later empty polls type nothing more.
      if (++emptyPolls != 2) return;
      whileWaiting();
      host.typeChar('k');
    };
  }
  // Runs `body`, with a key typed once an error report waits for one.
  host::Ending run(const std::function<void(Console&)>& body) {
    // Set anew for every run, so the poll count restarts. A body that needs its own hook must set
    // it itself, as this assignment comes first and would replace one set before run().
    host.onEmptyKeyPoll = keyWhenWaiting();
    return console::runProgram(host, {}, [&](Console& console) {
      // Set before the body starts, so that hooks called during the report can read the screen
      // while the console still exists.
      screen = &console.display();
      body(console);
    });
  }
  // Shared by all runs of one test, so tests that loop over cases clear its trace and warnings
  // between runs.
  FakeHost host;
  const console::Screen* screen = nullptr;  // valid inside the run only: the console ends with it
};

TEST_F(Endings, EndProgramAndAReturningBodyEndWithStatusZero) {
  for (const bool callsEnd : {true, false}) {
    // A host of its own for each pass, so the trace can be compared as exactly one line.
    FakeHost fresh;
    const host::Ending ending = console::runProgram(fresh, {}, [&](Console& console) {
      console.printText("x");
      if (callsEnd) console.endProgram();
    });
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(ending.execProgram, "");
    EXPECT_EQ(fresh.traceLines, std::vector<std::string>{"end\t0"});
    EXPECT_TRUE(fresh.warnings.empty());
  }
}

TEST_F(Endings, CloseRequestedEndsAsEndProgram) {
  // The exception leaves the body as a service error would, yet the trace must show a plain end
  // with no "fatal" line.
  const host::Ending ending = run([](Console&) { throw host::CloseRequested{}; });
  EXPECT_EQ(ending.exitStatus, 0);
  EXPECT_EQ(ending.execProgram, "");
  EXPECT_EQ(host.traceLines, std::vector<std::string>{"end\t0"});
}

TEST_F(Endings, RunProgramHandsOverToAProgramOfTheCurrentDirectory) {
  host.setFile("CREDIT.EXE", "MZ");
  host.setFile("TOOL.COM", "MZ");
  // A name without an extension gets .EXE, so CREDIT starts CREDIT.EXE, while a name that has one
  // is used as given.
  const std::vector<std::pair<Text, std::string>> cases = {
      {"CREDIT", "CREDIT.EXE"}, {"CREDIT.EXE", "CREDIT.EXE"}, {"TOOL.COM", "TOOL.COM"}};
  for (const auto& [given, started] : cases) {
    host.traceLines.clear();
    const host::Ending ending = run([&](Console& console) { console.runProgram(given); });
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(ending.execProgram, started);
    // A hand-off traces "exec" in place of "end", so this one line is the whole trace.
    EXPECT_EQ(host.traceLines, std::vector<std::string>{"exec\t" + started});
  }
}

TEST_F(Endings, RunProgramThatCannotStartIsReported) {
  // Files are present under these very names, so the "file not found" expected below comes from
  // the path in the name and not from a missing file.
  host.setFile("../CREDIT.EXE", "MZ");
  host.setFile("sub/CREDIT.EXE", "MZ");
  host.setFile("sub\\CREDIT.EXE", "MZ");
  // A file that exists but cannot be read keeps its own cause: each of these host statuses must
  // come out as a different message. The cases name them without .EXE, so the extension is added
  // here too.
  host.files["LOCKED.EXE"] = host::FileContents{host::FileStatus::accessDenied, {}};
  host.files["BUSY.EXE"] = host::FileContents{host::FileStatus::tooManyFiles, {}};
  const std::vector<std::pair<Text, std::string_view>> cases = {
      {"CREDIT", console::message::fileNotFound},
      {"../CREDIT.EXE", console::message::fileNotFound},
      {"sub/CREDIT.EXE", console::message::fileNotFound},
      {"sub\\CREDIT.EXE", console::message::fileNotFound},
      {"", console::message::fileNotFound},
      {"LOCKED", console::message::pathFileAccessError},
      {"BUSY", console::message::tooManyFiles},
  };
  for (const auto& [name, message] : cases) {
    host.warnings.clear();
    host.traceLines.clear();
    const host::Ending ending = run([&](Console& console) { console.runProgram(name); });
    EXPECT_EQ(ending.execProgram, "") << name;
    EXPECT_EQ(ending.exitStatus, 0);
    // The report is the last line (a missing file is named in a line before it).
    ASSERT_FALSE(host.warnings.empty()) << name;
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the address itself open.
    EXPECT_EQ(host.warnings.back().rfind(std::string(message) + " in module PERIWOXS at address ", 0), 0u)
        << host.warnings.back();
    EXPECT_TRUE(traced(host, "fatal\t" + std::string(message))) << name;
  }
}

TEST_F(Endings, ReportOnTheCharacterScreen) {
  std::vector<std::string> rows;
  int reportAttribute = 0;
  const host::Ending ending = run([&](Console& console) {
    console.setColor(14, 1);
    // The text is left unfinished in row 5, at column 13, so the report has to break the line
    // before it can start in row 6.
    console.locate(5, 10);
    console.printText("abc");
    // Replaces the hook set by run(). The rows are collected inside it because the screen is gone
    // once the run has returned.
    host.onEmptyKeyPoll = keyWhenWaiting([&] {
      for (int row = 5; row <= 9; ++row) rows.push_back(rowText(*screen, row));
      reportAttribute = screen->cell(6, 1) & 0xFF;
    });
    // Segment and offset are chosen to show the address format: 0x012A must keep its leading zero
    // as 012A.
    throw console::ServiceError{"Illegal function call", 0xBEEF, 0x012A};
  });
  const std::string report = "Illegal function call in module PERIWOXS at address BEEF:012A";
  // What the screen showed while the report waited for its key: the line
  // break, the report line, a line break and the prompt.
  EXPECT_EQ(rows, (std::vector<std::string>{"         abc", report, "", "Hit any key to return to system", ""}));
  // Background 1 in the high four bits and foreground 14 in the low four: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(reportAttribute, 0x1E);  // in the text attribute in force
  EXPECT_EQ(host.warnings, std::vector<std::string>{report});
  EXPECT_EQ(host.traceLines, (std::vector<std::string>{"fatal\tIllegal function call", "end\t0"}));
  EXPECT_EQ(ending.exitStatus, 0);
  EXPECT_EQ(ending.execProgram, "");
}

TEST_F(Endings, ReportOnTheGraphicsPage) {
  const std::string report = "Out of DATA in module PERIWOXS at address 0000:0001";
  // The page as the same lines would look printed at those rows.
  console::Screen expected;
  // This screen is drawn on directly, outside any console, so the expected pixels do not come from
  // the report code under test.
  expected.setScreenMode(9);
  expected.setColor(11);
  expected.locate(3, 1);
  expected.printText(report);
  expected.locate(5, 1);
  expected.printText("Hit any key to return to system");

  std::vector<std::uint8_t> page;
  const host::Ending ending = run([&](Console& console) {
    console.setScreenMode(9);
    console.setColor(11);
    // From row 2 the line break puts the report in row 3, and the next break leaves row 4 blank
    // before the prompt in row 5. These are the rows printed on the expected screen.
    console.locate(2, 1);
    host.onEmptyKeyPoll = keyWhenWaiting([&] { page.assign(screen->page().begin(), screen->page().end()); });
    throw console::ServiceError{"Out of DATA", 0, 1};
  });
  EXPECT_EQ(ending.exitStatus, 0);
  ASSERT_EQ(page.size(), 640u * 350u);
  for (const int row : {3, 5}) {
    // A text row is 14 pixels high (350 / 25), so row 3 covers y 28 to 41 and row 5 covers y 56 to
    // 69.
    for (int y = 14 * (row - 1); y < 14 * row; ++y) {
      for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(page[640 * y + x], expected.pixel(x, y)) << "x " << x << " y " << y;
      }
    }
  }
  ASSERT_EQ(host.lastIndices.size(), 640u * 350u);
  EXPECT_TRUE(host.lastCells.empty());  // the page itself was shown
}

TEST_F(Endings, ReportPausesEmptiesTheKeyboardAndWaitsForOneKey) {
  std::uint64_t emptyPolls = 0;
  std::chrono::microseconds elapsedAtWait{0};
  std::uint64_t presentsAtWait = 0;
  std::vector<std::uint16_t> shownAtWait;
  const host::Ending ending = console::runProgram(host, {}, [&](Console&) {
    host.typeChar('a');  // typed before the error: thrown away
    host.typeChar('b');
    // The readings are overwritten at each empty poll, so the checks below see those of the fifth,
    // just before the key is typed.
    host.onEmptyKeyPoll = [&] {
      ++emptyPolls;
      elapsedAtWait = host.elapsed;
      presentsAtWait = host.presents;
      shownAtWait = host.lastCells;
      if (emptyPolls == 5) host.typeChar('k');
    };
    console::charCode("");
  });
  EXPECT_EQ(ending.exitStatus, 0);
  // Had the typed 'a' or 'b' been left in the keyboard, it would have ended the wait early and the
  // count would be lower.
  EXPECT_EQ(emptyPolls, 5u);  // one ends the emptying, four more while waiting
  EXPECT_EQ(elapsedAtWait, std::chrono::milliseconds(100));
  // The key that ends the wait is taken from the keyboard as well.
  EXPECT_TRUE(host.keys.empty());
  EXPECT_GE(presentsAtWait, 1u);
  ASSERT_EQ(shownAtWait.size(), 80u * 25u);
  std::string promptRow;
  // This array counts from 0, unlike Screen::cell, so 80 * 3 is the start of row 4: from row 1 the
  // report goes to row 2, row 3 stays blank and the prompt follows. The prompt is 31 characters
  // long.
  for (int column = 0; column < 31; ++column) promptRow.push_back(static_cast<char>(shownAtWait[80 * 3 + column] >> 8));
  EXPECT_EQ(promptRow, "Hit any key to return to system");
  EXPECT_EQ(host.traceLines.back(), "end\t0");
}

TEST_F(Endings, ServiceErrorsBecomeTheReport) {
  host.setFile("EMPTY", "");
  const std::vector<std::pair<std::function<void(Console&)>, std::string>> cases = {
      {[](Console& c) { c.readSpeedFile(); }, "File not found"},
      {[&](Console& c) {
         // The file exists but holds only blanks, so reading it must fail for want of a value, not
         // for want of a file.
         host.setFile("SPEED", "  ");
         c.readSpeedFile();
       },
       "Input past end of file"},
      {[](Console& c) { c.nextDataItem(); }, "Out of DATA"},
      {[](Console&) { console::charText(256); }, "Illegal function call"},
      {[](Console& c) { c.fatalError("Out of memory"); }, "Out of memory"},
  };
  // Used with regex_match, which must cover everything after the message: four upper-case hex
  // digits on each side of the colon and nothing behind them.
  const std::regex reportForm(" in module PERIWOXS at address [0-9A-F]{4}:[0-9A-F]{4}");
  for (const auto& [body, message] : cases) {
    host.warnings.clear();
    host.traceLines.clear();
    // The case that writes SPEED would otherwise leave it behind, and the missing-file case would
    // then depend on its place in the list.
    host.files.erase("SPEED");
    const host::Ending ending = run(body);
    EXPECT_EQ(ending.exitStatus, 0);
    ASSERT_FALSE(host.warnings.empty()) << message;
    EXPECT_EQ(host.warnings.back().substr(0, message.size()), message);
    EXPECT_TRUE(std::regex_match(host.warnings.back().substr(message.size()), reportForm)) << host.warnings.back();
    EXPECT_EQ(host.traceLines, (std::vector<std::string>{"fatal\t" + message, "end\t0"}));
  }
}

TEST_F(Endings, EveryEndingCutsOffTheSound) {
  // Counts only the stops; played and idled are overridden with empty bodies because the test asks
  // nothing about them.
  struct StopCounter : host::SoundLog {
    void played(std::uint64_t, bool, std::uint16_t, std::uint16_t) override {}
    void idled(std::uint64_t) override {}
    void stopped(std::uint64_t) override { ++stops; }
    int stops = 0;
  };
  host.setFile("CREDIT.EXE", "MZ");
  const std::vector<std::pair<std::string, std::function<void(Console&)>>> endings = {
      {"endProgram", [](Console& c) { c.endProgram(); }},
      {"return", [](Console&) {}},
      {"runProgram", [](Console& c) { c.runProgram("CREDIT"); }},
      {"fatalError", [](Console& c) { c.fatalError("Out of DATA"); }},
      {"service error", [](Console&) { console::charText(-1); }},
      {"close", [](Console&) { throw host::CloseRequested{}; }},
  };
  for (const auto& [name, ending] : endings) {
    StopCounter log;
    run([&](Console& console) {
      host.audio->setLog(&log);
      // MB selects background play, so the call returns with notes still waiting and each ending
      // is reached while there is sound to cut off.
      console.playMusic("MBT120L4CDEFGAB");  // queued behind the program
      ending(console);
    });
    // At least one stop is required, not exactly one, so an ending that stops the sound more than
    // once also passes.
    EXPECT_GE(log.stops, 1) << name;
  }
}

TEST_F(Endings, CloseDuringTheReportsKeyWaitEndsTheRun) {
  // The close comes out of the host's key poll, while the report is under way, and not out of the
  // body. The warning and the "fatal" line must still be there, followed by the ordinary end.
  host.onEmptyKeyPoll = [] { throw host::CloseRequested{}; };
  const host::Ending ending = console::runProgram(host, {}, [](Console&) {
    throw console::ServiceError{"Out of DATA", 1, 2};
  });
  EXPECT_EQ(ending.exitStatus, 0);
  EXPECT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.traceLines, (std::vector<std::string>{"fatal\tOut of DATA", "end\t0"}));
}

}  // namespace

namespace {

// The address of a report names the failing place by the file's path in the
// source tree, so it is the same in every checkout and build folder.
TEST(ReportAddress, TheSegmentComesFromThePathInTheSourceTree) {
  const std::string root = PERIWOXS_SOURCE_DIR;
  // FNV-1a of "console/text.cpp", folded to 16 bits (worked out by hand).
  EXPECT_EQ(console::sourceSegment(root + "/console/text.cpp"), 0x147B);
  // An absolute path below the source root, a relative one and one starting with "./" name the
  // same file and must give the same segment.
  EXPECT_EQ(console::sourceSegment("console/text.cpp"), 0x147B);
  EXPECT_EQ(console::sourceSegment("./console/text.cpp"), 0x147B);

  // A failure raised here carries the segment of this file's path in the tree.
  const std::string here = std::source_location::current().file_name();
  // The compiler may record this file's path in absolute or relative form, so it is first brought
  // to the form within the tree. Joined to the root it must name a real file, which shows that not
  // too much was cut off.
  const std::string inTree(console::sourcePathInTree(here));
  EXPECT_FALSE(inTree.starts_with("/")) << inTree;
  EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + inTree)) << inTree;
  try {
    console::fail("Illegal function call");
  } catch (const console::ServiceError& error) {
    // The segment must be that of this test file, so the recorded place is where fail() was
    // called.
    EXPECT_EQ(error.segment, console::sourceSegment(inTree));
  }
}

}  // namespace
