// SPDX-License-Identifier: MIT
#include "host/virtual_time/continued_game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "host/common/quoted.h"

namespace host {
namespace {

// Where line `line` (1-based) of `text` starts.
std::size_t lineStart(std::string_view text, int line) {
  std::size_t at = 0;
  for (int n = 1; n < line && at < text.size(); ++n) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return text.size();
    at = end + 1;
  }
  return at;
}

// Compares with the room left above `a` before it adds, because the sum itself could wrap round to
// a small time and put a late event early. The largest value less 5, plus 10, gives the largest
// value.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

// `state` starts as refused, so the early returns need only set `error`. The checks go from the
// whole file down to its events: first line and header, then the script's syntax, then the times,
// and last whether the game is over.
ContinuedGame readContinuedGame(std::string_view text, std::string_view fileName) {
  ContinuedGame game;
  const std::string named = printablePath(fileName);
  const RecordingText recording = readRecording(text, fileName);
  if (!recording.isRecording) {
    game.error = notARecording(fileName);
    return game;
  }
  if (!recording.error.empty()) {
    game.error = recording.error;
    return game;
  }
  ParsedScript script = parseScript(recording.events, fileName);
  if (!script.error.empty()) {
    // A recording's line was not written so.
    game.error = damagedRecording(script.error, fileName);
    return game;
  }
  for (const ScriptEvent& event : script.events) {
    // lastEvent_us is read straight from the last event's `us`, which is a time in the game only
    // when the event is absolute.
    if (event.time.kind != ScriptTimeKind::absolute) {
      game.error = named + ":" + std::to_string(event.line) +
                   ": damaged recording: an event timed from another (+N or @step+N) where a recording has its time";
      return game;
    }
  }
  game.header = recording.header;
  game.keptBytes = recording.events.size();
  // A close last (the window closed, a stop signal) was not the game's end:
  // the game goes on from the event before it.
  if (!script.events.empty() && script.events.back().action == ScriptAction::close) {
    const ScriptEvent& close = script.events.back();
    // Keeps the bytes before the close's own line, so the close and whatever follows it, such as
    // the end line, are dropped together. The close is tested before `ended` for this reason: a
    // recording that ends in a close and then "# end" goes on.
    game.keptBytes = lineStart(text, close.line);
    game.cutNote = "the run stopped at " + formatScriptTime(close.time.us) + " (closed); the game went on from here";
    // Left in, the close would stop the replay, and lastEvent_us would be its time instead of that
    // of the event before.
    script.events.pop_back();
  } else if (recording.ended) {
    game.state = ContinuedGame::State::over;
    game.error = named + ": the game it records is over (it ends in \"" + std::string(recordingEndLine) +
                 "\"): there is nothing to continue";
    return game;
  }
  game.events = std::move(script.events);
  game.lastEvent_us = game.events.empty() ? 0 : game.events.back().time.us;
  game.state = ContinuedGame::State::goesOn;
  return game;
}

bool cutBackToGame(const std::string& path, const ContinuedGame& game, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = printablePath(path) + ": " + std::strerror(errno);
    return false;
  }
  // Only a regular file is cut. A shorter one must be left alone too, since truncate would
  // lengthen it with zero bytes.
  if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) <= game.keptBytes) return true;
  if (::truncate(path.c_str(), static_cast<off_t>(game.keptBytes)) != 0) {
    error = printablePath(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// With `from_us` 5000000, an event at 2000000 comes at 7000000. Relative events are added
// unchanged, as they take their place from what stands before them. `more` must not be the same
// vector as `events`, because appending can move the elements being walked.
void appendEventsAfter(std::vector<ScriptEvent>& events, const std::vector<ScriptEvent>& more, std::uint64_t from_us) {
  for (ScriptEvent event : more) {
    if (event.time.kind == ScriptTimeKind::absolute) event.time.us = saturatingAdd(from_us, event.time.us);
    events.push_back(std::move(event));
  }
}

}  // namespace host
