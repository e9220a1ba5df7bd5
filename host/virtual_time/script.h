// SPDX-License-Identifier: MIT
// The input script of the headless host: one timed event per line.
//
//   # a comment (from '#' at the start of a line or after a blank)
//   <time> key <K>          one keystroke, see parseKeyName; or CC/SS, its
//                           character and scan code in hex (a recording
//                           writes keys that have no name so)
//   <time> text <chars>     those characters typed one after another
//   <time> mouse <mask>     the buttons held from then on (0 .. 7)
//   <time> snapshot <name>  the screen as it is at that moment, to <name>.png (and .txt)
//   <time> close            the user closes the window
//
// <time>: virtual milliseconds since the start; "+N", N ms after the previous
// event; "@step+N", N ms after the next entry into that step (a trace line of
// that kind) that comes after the previous event. N may have up to three
// decimals (microseconds), as a recording's times do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace host {

// The most a script (a recording too) may hold: every recording a run makes
// stays within it, so every recording made replays.
inline constexpr std::size_t scriptSizeLimit = 1u << 20;

enum class ScriptTimeKind {
  absolute,       // `us` since the start of the run
  afterPrevious,  // `us` after the previous event
  afterStep,      // `us` after the next entry into `step`
};

struct ScriptTime {
  ScriptTimeKind kind = ScriptTimeKind::absolute;
  std::uint64_t us = 0;  // written in milliseconds, with up to three decimals
  std::string step;
  friend bool operator==(const ScriptTime&, const ScriptTime&) = default;
};

enum class ScriptAction { key, text, mouse, snapshot, close };

struct ScriptEvent {
  int line = 0;  // 1-based line of the script, for messages
  ScriptTime time;
  ScriptAction action = ScriptAction::close;
  std::vector<BiosKey> keys;  // key, text
  std::uint16_t buttons = 0;  // mouse
  std::string name;           // snapshot
};

struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::string error;  // "FILE:LINE: what is wrong"; empty when the script is good
};

// A time in microseconds as a script writes it: whole milliseconds, and
// decimals only where they are needed ("1500", "1500.25").
std::string formatScriptTime(std::uint64_t time_us);

// Reads the script text; `fileName` is used in the error message.
ParsedScript parseScript(std::string_view text, std::string_view fileName);

}  // namespace host
