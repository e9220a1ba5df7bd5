// The text operations the game applies to keystrokes, times and the SPEED file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/text.h"
#include "support/service_error.h"

namespace {

using console::Text;

using testing_support::errorOf;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CharacterOperations, CodesTextsAndTails) {
  EXPECT_EQ(console::charCode("\x1b"), 27);
  EXPECT_EQ(console::charCode(Text("\0H", 2)), 0);
  EXPECT_EQ(console::charCode("\xff"), 255);  // codes are unsigned
  EXPECT_EQ(console::charText(13), "\r");
  EXPECT_EQ(console::charText(0), Text(1, '\0'));
  EXPECT_EQ(console::charText(255), "\xff");
  EXPECT_EQ(console::rightText("12:34:56", 2), "56");
  EXPECT_EQ(console::rightText("12:34:56", 0), "");
  EXPECT_EQ(console::rightText("12:34:56", 8), "12:34:56");
  EXPECT_EQ(console::rightText("12:34:56", 10), "12:34:56");
}

TEST(CharacterOperations, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
  const std::string illegal(console::message::illegalFunctionCall);
  EXPECT_EQ(errorOf([] { console::charCode(""); }), illegal);
  EXPECT_EQ(errorOf([] { console::charText(256); }), illegal);
  EXPECT_EQ(errorOf([] { console::charText(-1); }), illegal);
  EXPECT_EQ(errorOf([] { console::rightText("abc", -1); }), illegal);
}

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double value;
  };
  const std::vector<Case> cases = {
      {"56", 56},
      {"07", 7},
      {" 1 2 ", 12},
      {"1\t2\r\n3", 123},
      {"1.5E2", 150},
      {"2e-1", 0.2},
      {"1D3", 1000},
      {"12AB", 12},
      {"abc", 0},
      {"", 0},
      {"-2.5", -2.5},
      {"- 4", -4},
      {"+7", 7},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1E", 1},
      {"1e+2x", 100},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&HFFFFFFFF", 4294967295.0},
      {"&O17", 15},
      {"&17", 15},
      {"&HG", 0},
      {"&9", 0},
      {"-&H10", 0},
      {"00000000000000000000012", 12},
      {"0.000000000000000000000123456789012345678", 1.23456789012345678e-22},
      {"123456789012345678", 123456789012345678.0},
      // Only 18 significant digits count: the 19th digit would round this up
      // to 1e18 + 384; cut off, the value is the tie that rounds to 1e18 + 256.
      {"1000000000000000321", 1000000000000000256.0},
      {"12345678901234567890E-2", 123456789012345678.0},
      {"1E400", infinity},
      {"-1E400", -infinity},
      {"1E-400", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::numericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(KeystrokeText, CharactersAndListedScanCodes) {
  EXPECT_EQ(console::keystrokeText({'a', 30}), "a");
  EXPECT_EQ(console::keystrokeText({13, 28}), "\r");
  EXPECT_EQ(console::keystrokeText({0xE0, 0}), "\xe0");  // the character 224 typed
  EXPECT_EQ(console::keystrokeText({0, 72}), Text("\0\x48", 2));
  EXPECT_EQ(console::keystrokeText({0xE0, 72}), Text("\0\x48", 2));  // cursor block Up
  EXPECT_EQ(console::keystrokeText({0, 59}), Text("\0\x3b", 2));     // F1

  // Every scan code of a key without a character code: listed ones give
  // code 0 and the scan code, all others are skipped.
  std::set<int> listed = {15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 115, 116, 117, 118, 119, 132};
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{
           {16, 25}, {30, 38}, {44, 50}, {59, 68}, {84, 113}, {133, 140}, {120, 129}}) {
    for (int scan = first; scan <= last; ++scan) listed.insert(scan);
  }
  for (const std::uint8_t code : {std::uint8_t{0}, std::uint8_t{0xE0}}) {
    for (int scan = 1; scan < 256; ++scan) {
      const auto text = console::keystrokeText({code, static_cast<std::uint8_t>(scan)});
      if (listed.count(scan) != 0) {
        EXPECT_EQ(text, Text({'\0', static_cast<char>(scan)})) << "scan " << scan;
      } else {
        EXPECT_FALSE(text.has_value()) << "scan " << scan;
      }
    }
  }
  EXPECT_FALSE(console::keystrokeText({0, 0}).has_value());
}

TEST(TimeOfDayText, RoundsByTheHundredthsWithCarries) {
  struct Case {
    host::ClockReading clock;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{9, 5, 7, 0}, "09:05:07"},
      {{10, 15, 29, 49}, "10:15:29"},
      {{10, 15, 29, 50}, "10:15:30"},
      {{12, 30, 59, 50}, "12:31:00"},
      {{10, 59, 59, 70}, "11:00:00"},
      {{23, 59, 59, 50}, "00:00:00"},
      {{0, 0, 0, 99}, "00:00:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::timeOfDayText(c.clock), c.text) << c.text;
  }
}

TEST(SpeedFromFile, ReadsTheFirstField) {
  struct Case {
    std::string bytes;
    float speed;
  };
  const std::vector<Case> cases = {
      {"1000\r\n", 1000.0f},
      {"  250.5,7", 250.5f},
      {"fast", 0.0f},
      {"12 34", 12.0f},
      {"1\n2\r\n", 12.0f},           // a line feed stays in the field and is ignored
      {"\t5", 5.0f},                 // a tab is not a blank that ends the field
      {std::string("4\0" "5", 3), 45.0f},  // code 0 is left out
      {"7\x1a" "8", 7.0f},           // the file ends at code 26
      {"0.1", 0.1f},                 // rounded to single
      {"1E3x", 1000.0f},
      {"-3", -3.0f},
      {",9", 0.0f},                  // an empty field holds no number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::speedFromFile(bytesOf(c.bytes)), c.speed) << '"' << c.bytes << '"';
  }
  EXPECT_EQ(console::speedFromFile(bytesOf("1E39")), std::numeric_limits<float>::infinity());
}

TEST(SpeedFromFile, NoFieldIsInputPastEndOfFile) {
  const std::string pastEnd(console::message::inputPastEnd);
  for (const std::string& bytes : {std::string(), std::string("   "), std::string("\x1a" "99"),
                                  std::string("  \0 ", 4)}) {
    EXPECT_EQ(errorOf([&] { console::speedFromFile(bytesOf(bytes)); }), pastEnd) << '"' << bytes << '"';
  }
}

}  // namespace
