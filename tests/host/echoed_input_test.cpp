// SPDX-License-Identifier: MIT
// Input echoed in messages: escaped so that it cannot reach the terminal as
// control codes, and cut short so that it cannot swamp the line.
#include <gtest/gtest.h>

#include <string>

#include "host/common/quoted.h"
#include "host/virtual_time/script.h"

namespace {

using namespace std::string_literals;

TEST(EchoedInput, ControlCodesAndBrokenUtf8AreEscapedPrintableTextStays) {
  struct Case {
    std::string input;
    std::string shown;
  };
  const Case cases[] = {
      {"Escape", "Escape"},
      {"tab\there\nnew\rline", "tab\\there\\nnew\\rline"},
      {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},  // an ANSI colour escape
      {"a\0b"s, "a\\x00b"},                            // a NUL does not end it
      {"\x7f\x01", "\\x7F\\x01"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 letters stay
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},            // the C1 control CSI
      {"\xff\xc3", "\\xFF\\xC3"},  // not UTF-8
      {"\xc0\xaf", "\\xC0\\xAF"},  // an overlong form
      // Characters that show nothing or turn the line around: by code point.
      {"abc\xe2\x80\xaexyz", "abc\\u202Exyz"},  // right-to-left override
      {"\xef\xbb\xbf"
       "0",
       "\\uFEFF0"},  // byte-order mark
      {"a\xe2\x80\x8b"
       "b\xc2\xad",
       "a\\u200Bb\\u00AD"},                 // zero-width space, soft hyphen
      {"\xf3\xa0\x80\x81", "\\U000E0001"},  // a tag character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::printable(c.input), c.shown);
    EXPECT_EQ(host::inQuotes(c.input), "'" + c.shown + "'");
  }
}

TEST(EchoedInput, LongTextIsCutShort) {
  EXPECT_EQ(host::printable(std::string(10'000'000, 'k'), 8), "kkkkkkkk...");
  EXPECT_EQ(host::printable("12345678", 8), "12345678");
  // A character is never cut in half.
  EXPECT_EQ(host::printable("1234567\xc3\xa9", 8), "1234567...");
  EXPECT_LE(host::inQuotes(std::string(10'000'000, 'k')).size(), host::echoedWordLimit + 8);
}

TEST(EchoedInput, AScriptErrorEchoesTheBadWordEscapedAndShort) {
  const host::ParsedScript script = host::parseScript("100 key \x1b[2J\0x\n"s, "my\nscript");
  EXPECT_EQ(script.error, "my\\nscript:1: unknown key '\\x1B[2J\\x00x'");
  // A byte-order mark at the start of the file is taken; one anywhere else
  // is shown.
  EXPECT_EQ(host::parseScript("\xef\xbb\xbf"
                              "0 key 1\n",
                              "s")
                .error,
            "");
  EXPECT_EQ(host::parseScript("0 key 1\n\xef\xbb\xbf"
                              "5 key 1\n",
                              "s")
                .error,
            "s:2: bad time '\\uFEFF5' (milliseconds, +N or @step+N)");
  const host::ParsedScript huge = host::parseScript("100 " + std::string(10'000'000, 'w') + "\n", "s");
  EXPECT_LT(huge.error.size(), 200u);
}

}  // namespace
