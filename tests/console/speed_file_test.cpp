// SPDX-License-Identifier: MIT
// The SPEED file: the first field read as a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/speed_file.h"
#include "support/service_error.h"

namespace {

using testing_support::errorOf;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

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
      {"1\n2\r\n", 12.0f},  // a line feed stays in the field and is ignored
      {"\t5", 5.0f},        // a tab is not a blank that ends the field
      {std::string("4\0"
                   "5",
                   3),
       45.0f},  // code 0 is left out
      {"7\x1a"
       "8",
       7.0f},         // the file ends at code 26
      {"0.1", 0.1f},  // rounded to single
      {"1E3x", 1000.0f},
      {"-3", -3.0f},
      {",9", 0.0f},  // an empty field holds no number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::speedFromFile(bytesOf(c.bytes)), c.speed) << '"' << c.bytes << '"';
  }
  EXPECT_EQ(console::speedFromFile(bytesOf("1E39")), std::numeric_limits<float>::infinity());
}

TEST(SpeedFromFile, NoFieldIsInputPastEndOfFile) {
  const std::string pastEnd(console::message::inputPastEnd);
  for (const std::string& bytes : {std::string(), std::string("   "),
                                   std::string("\x1a"
                                               "99"),
                                   std::string("  \0 ", 4)}) {
    EXPECT_EQ(errorOf([&] { console::speedFromFile(bytesOf(bytes)); }), pastEnd) << '"' << bytes << '"';
  }
}

}  // namespace
