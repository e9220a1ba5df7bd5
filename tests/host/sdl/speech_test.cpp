// SPDX-License-Identifier: MIT
// Without the speech service's library the speech says so once and takes
// every message without speaking or waiting.
#include "host/sdl/speech.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace host::sdl {
namespace {

TEST(SpeechTest, WithoutTheLibraryItSaysSoOnceAndTakesEveryMessage) {
  std::mutex mutex;
  std::vector<std::string> warnings;
  {
    Speech speech(
        [&](std::string_view line) {
          std::lock_guard hold(mutex);
          warnings.emplace_back(line);
        },
        "libperiwoxs-no-such-speech.so");
    for (int i = 0; i < 100; ++i)
      speech.say("Player 1 rolled 4.", i % 2 == 0 ? Speech::Kind::event : Speech::Kind::hint);
    speech.say("Player 1 is on square 4.", Speech::Kind::answer);
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("libperiwoxs-no-such-speech.so) is not there; the game goes on without speech"),
            std::string::npos)
      << warnings[0];
}

}  // namespace
}  // namespace host::sdl
