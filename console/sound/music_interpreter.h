// SPDX-License-Identifier: MIT
// The music macro language: reads a text one command at a time, changes the
// music settings as the commands say, and turns notes and rests into tone
// entries. Queueing them is left to the caller, with the rule for a full
// queue kept here: a command that does not fit is queued again from where it
// stopped, so a note whose sounding part got in resumes with its gap alone
// and nothing is queued twice.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/macro_lexer.h"
#include "console/sound/music_settings.h"
#include "console/sound/note_queue.h"

namespace console {

// The entries of one command: none (settings), one (a rest, a legato note)
// or two (a note's sounding part and its gap).
struct MusicCommand {
  std::array<ToneEntry, 2> entries{};
  std::size_t count = 0;
};

// A command being queued, with how much of it is in the queue already.
class PendingCommand {
 public:
  explicit PendingCommand(const MusicCommand& command) : command_(command) {}
  // Appends what is not queued yet; true once all of it is. `countedQueued`
  // goes up by one for every counted entry appended.
  bool queueInto(NoteQueue& queue, int& countedQueued);

 private:
  MusicCommand command_;
  std::size_t queued_ = 0;
};

class MusicInterpreter {
 public:
  MusicInterpreter(std::string_view text, MusicSettings& settings) : lexer_(text), settings_(settings) {}

  // Reads and executes the next command: settings change at once, notes and
  // rests come back as entries. Nothing when the text is used up. An invalid
  // command fails with "Illegal function call".
  std::optional<MusicCommand> next();

 private:
  struct Number {
    int value = 0;
    bool endedBySemicolon = false;
  };

  bool takeSemicolon();
  std::optional<Number> readNumber();
  Number requireNumber(int min, int max);
  int readDots();

  MusicCommand letterNote(int letter);
  MusicCommand noteOfNumber();
  MusicCommand restCommand();
  void modeCommand();
  MusicCommand note(int octave, int semitone, int length, int dots) const;
  MusicCommand rest(int length, int dots) const;
  int units(int length, int dots) const;

  MacroLexer lexer_;  // blanks and tabs skipped, letters in upper case
  MusicSettings& settings_;
};

}  // namespace console
