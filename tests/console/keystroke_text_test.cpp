// SPDX-License-Identifier: MIT
// The keystroke texts of the keys of the keyboard buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "console/keystroke_text.h"

namespace {

using console::Text;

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
  for (const auto& [first, last] :
       std::vector<std::pair<int, int>>{{16, 25}, {30, 38}, {44, 50}, {59, 68}, {84, 113}, {133, 140}, {120, 129}}) {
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

}  // namespace
