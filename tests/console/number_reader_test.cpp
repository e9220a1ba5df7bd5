// SPDX-License-Identifier: MIT
// The number reader: decimal, exponent, &H and &O forms, ignored characters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/number_reader.h"

namespace {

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

}  // namespace
