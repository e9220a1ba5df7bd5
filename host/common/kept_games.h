// SPDX-License-Identifier: MIT
// The games a player's window runs keep as they go, so that one cut short
// (the window closed mid-game, a signal, a kill, a crash) can be continued
// at the next start. They live in the player's state folder,
// $XDG_STATE_HOME/periwoxs (by default ~/.local/state/periwoxs), one
// recording per run:
//
//   game-YYYYMMDD-HHMMSS-PID.rec       a game being played, or left unfinished
//   finished-YYYYMMDD-HHMMSS-PID.rec   a game that is over (the last few kept)
//   set-aside-YYYYMMDD-HHMMSS-PID.rec  one the player did not continue, or one
//                                      that could not be (the last few kept)
//
// A run holds a lock on the game it plays (an advisory lock of the open file,
// which goes with the process however it ends, and passes to the companion
// at the hand-off), so two windows at once each keep their own game and
// neither offers or touches the other's. Nothing is removed but the oldest
// finished and set-aside games beyond the last few.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

class KeptGames {
 public:
  // How many finished and set-aside games stay (each).
  static constexpr std::size_t keptAside = 8;

  // The state folder; empty when neither variable gives one.
  static std::string folderFor(const char* xdgStateHome, const char* home);

  explicit KeptGames(std::string folder) : folder_(std::move(folder)) {}
  ~KeptGames();
  KeptGames(const KeptGames&) = delete;
  KeptGames& operator=(const KeptGames&) = delete;

  const std::string& folder() const { return folder_; }

  // Makes the folder, sorts out what earlier runs left (a game over goes to
  // the finished ones, one that cannot be continued is set aside with a note
  // in `notes`, one line each) and returns the newest game left unfinished
  // that no other run plays, locked for this run; none when there is none.
  // On failure (no folder) returns none and adds a note.
  std::optional<std::string> takeUnfinished(std::vector<std::string>& notes);
  // The game offered is not continued: it goes under a dated name among the
  // set-aside ones and its lock is let go. Returns its new path; a note when
  // it could not be moved.
  std::optional<std::string> setAside(const std::string& path, std::vector<std::string>& notes);
  // A new game's file holding `header` (a recording's), locked for this run.
  // On failure returns none and sets `error` to one line naming the folder.
  std::optional<std::string> startNew(const std::string& header, std::string& error);

 private:
  void release();
  // Moves `path` to the `kind` names, then keeps only the last few of them.
  std::optional<std::string> moveTo(const std::string& path, const std::string& kind, std::vector<std::string>& notes);

  std::string folder_;
  int lock_ = -1;  // the open file whose lock this run holds
};

}  // namespace host
