// SPDX-License-Identifier: MIT
// The narration role: what the game tells a player who cannot see the
// screen, as short plain-language messages in the game's order, and where
// the game stands now (both tokens, whose turn, what a key does), for the
// query keys, the page's status text and a game controller's answers.
//
// The game makes the messages from its own events; a host passes them on (a
// file, a terminal, the speech service, the page's live region) or drops
// them: by default both calls do nothing. Neither call draws, sounds or lets
// time pass.
//
// Threading: called from the program's thread only.
#pragma once

#include <string>
#include <string_view>

namespace host {

// How a message stands to the ones after it.
enum class Urgency {
  event,  // something that happened or is asked: heard in order, never cut short
  hint,   // how things stand for a moment (a die rolling): the next message makes it stale
};

// What the program reads now, for the answers a game controller gives.
enum class Prompt {
  wait,         // nothing is asked: a key pressed now waits in the buffer, or is thrown away
  anyKey,       // any key goes on (the title, the credits, an error report)
  playerCount,  // 1 or 2
  die,          // a player's die rolls: a key or the left button stops it, Esc or the right button gives up
  playAgain,    // Y or N
};

struct NarrationStatus {
  std::string where;  // both tokens' squares and whose turn it is
  std::string keys;   // what the keys and the mouse do now
  Prompt prompt = Prompt::wait;
  std::string ahead = {};  // the ladders and chutes a roll of each token can reach, as the board shows them
  friend bool operator==(const NarrationStatus&, const NarrationStatus&) = default;
};

class Narration {
 public:
  // One message: a sentence or two, numbers as digits, no symbols.
  virtual void narrate(std::string_view message, Urgency urgency) {
    (void)message;
    (void)urgency;
  }
  // How the program stands from now on, until the next status.
  virtual void narrationStatus(const NarrationStatus& status) { (void)status; }

 protected:
  ~Narration() = default;
};

}  // namespace host
