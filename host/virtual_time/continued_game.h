// SPDX-License-Identifier: MIT
// A game continued from its recording: the recording's events are replayed
// at once, then the game goes on from the last of them (live in a window,
// with further scripted events headless), and its input goes on into the
// same file.
//
// A recording holds a game that can go on unless the game is over: one that
// ended (the line "# end") for another reason than a close (the player left
// it, it ended in the credits or in an error report, a headless run waited
// until its idle end) has nothing left to continue. A recording cut short
// (killed, crashed, a reload) goes on after its last whole line; one whose
// window was closed (or a stop signal came) goes on as if the close had not
// come: the trailing close and end are dropped from the file before it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/virtual_time/recording.h"
#include "host/virtual_time/script.h"

namespace host {

struct ContinuedGame {
  enum class State {
    goesOn,   // a game to continue
    over,     // a game that is over: nothing to continue (`error` says so)
    refused,  // not a recording this build continues (`error` says why)
  };
  State state = State::refused;
  RecordingHeader header;
  std::vector<ScriptEvent> events;  // the recording's, at their times
  std::uint64_t lastEvent_us = 0;   // where the game goes on: its last event (0 for none)
  // The bytes of the file the game goes on after: its whole lines up to the
  // last event kept, with their comments. The file is cut back to them before
  // anything is added (a line cut short, a trailing close and end go).
  std::size_t keptBytes = 0;
  // A comment for the file where it was cut back (a close dropped), else empty.
  std::string cutNote;
  std::string error;  // one line naming the file, unless it goes on
};

// Reads `text`, the whole of a recording file named `fileName`.
ContinuedGame readContinuedGame(std::string_view text, std::string_view fileName);

// Cuts the file at `path` back to the game's kept bytes, where it is longer.
// On failure returns false and sets `error` to one line naming the file.
bool cutBackToGame(const std::string& path, const ContinuedGame& game, std::string& error);

// Adds `more` (a plain script) after a continued game's events: an event at
// an absolute time comes that long after `from_us`; "+N" and "@step+N" count
// from the recording's last event and the steps after it, as they would.
void appendEventsAfter(std::vector<ScriptEvent>& events, const std::vector<ScriptEvent>& more, std::uint64_t from_us);

}  // namespace host
