// SPDX-License-Identifier: MIT
// What the narration's status says the keys do while a token walks: in a
// game of two, a key pressed during player 1's walk stops player 2's die at
// once; in every other walk keys are thrown away.
#include <gtest/gtest.h>

#include <string>

#include "board/title_screen.h"
#include "console/console.h"
#include "game/narration.h"
#include "game_harness.h"

namespace {

class StatusHost : public game_test::ClockedHost {
 public:
  void narrationStatus(const host::NarrationStatus& status) override { last = status; }
  host::NarrationStatus last;
};

TEST(NarrationStatus, TheWalksKeysAreThoseOfTheGameBeingPlayed) {
  constexpr std::string_view stopsDie2 =
      "Nothing to answer while the token moves. A key pressed now stops player 2's die at once.";
  constexpr std::string_view thrownAway = "Nothing to answer while the token moves. Keys pressed now are thrown away.";
  struct Case {
    const char* mode;
    game::Token token;
    std::string_view keys;
  };
  const Case cases[] = {
      {"1", game::Token::first, thrownAway},
      {"1", game::Token::second, thrownAway},
      {"2", game::Token::first, stopsDie2},
      {"2", game::Token::second, thrownAway},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " player(s), token " + std::to_string(static_cast<int>(c.token)));
    StatusHost host;
    console::Console console{host, {board::titleTunes.begin(), board::titleTunes.end()}};
    game::Game game{console, game::GameState{}, {}};
    game.state.playerMode = c.mode;
    game.state.die = 3;
    game::narration::walking(game, c.token);
    EXPECT_EQ(host.last.keys, c.keys);
    game::narration::moveEnded(game, c.token);
    EXPECT_EQ(host.last.keys, c.keys);
  }
}

}  // namespace
