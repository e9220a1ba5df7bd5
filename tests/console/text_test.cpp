// SPDX-License-Identifier: MIT
// The string helpers: character codes, one-character texts and tails.
#include <gtest/gtest.h>

#include <string>

#include "console/errors.h"
#include "console/text.h"
#include "support/service_error.h"

namespace {

using console::Text;

using testing_support::errorOf;

// Pins the edge cases of the character helpers on literal inputs: first the results they must
// give, then the arguments they must refuse with the illegal-function-call message.
TEST(CharacterOperations, CodesTextsAndTails) {
  EXPECT_EQ(console::charCode("\x1b"), 27);
  // The explicit length keeps the leading NUL; the bare literal would make an empty text, which is
  // refused.
  EXPECT_EQ(console::charCode(Text("\0H", 2)), 0);
  EXPECT_EQ(console::charCode("\xff"), 255);  // codes are unsigned
  EXPECT_EQ(console::charText(13), "\r");
  EXPECT_EQ(console::charText(0), Text(1, '\0'));
  EXPECT_EQ(console::charText(255), "\xff");
  EXPECT_EQ(console::rightText("12:34:56", 2), "56");
  EXPECT_EQ(console::rightText("12:34:56", 0), "");
  EXPECT_EQ(console::rightText("12:34:56", 8), "12:34:56");
  // A count past the length gives the whole text, not an error.
  EXPECT_EQ(console::rightText("12:34:56", 10), "12:34:56");
}

TEST(CharacterOperations, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
  const std::string illegal(console::message::illegalFunctionCall);
  EXPECT_EQ(errorOf([] { console::charCode(""); }), illegal);
  // 256 and -1 lie just outside the accepted codes.
  EXPECT_EQ(errorOf([] { console::charText(256); }), illegal);
  EXPECT_EQ(errorOf([] { console::charText(-1); }), illegal);
  EXPECT_EQ(errorOf([] { console::rightText("abc", -1); }), illegal);
}

}  // namespace
