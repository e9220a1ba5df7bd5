// SPDX-License-Identifier: MIT
#include "console/sound/music_interpreter.h"

#include "console/errors.h"
#include "console/macro_lexer.h"
#include "console/sound/tone_conversion.h"

namespace console {

namespace {

// Seven octaves of twelve notes, numbered from 1; 0 stands for a rest.
constexpr int maxNoteNumber = 84;
constexpr int maxDigits = 4;
// Dividing this by tempo times length gives a note's duration in units: tempo 120 and length 4
// give 96000 / 480 = 200.
constexpr int unitsPerMinute = 96000;

// Marked noreturn so that functions may end in this call without returning a value.
[[noreturn]] void illegal() { fail(message::illegalFunctionCall); }

// Semitones above C of the natural notes A..G.
int naturalSemitone(int letter) {
  // Indexed from A although the octave starts at C, so A is 9, B is 11 and C is 0.
  constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};
  return semitones[letter - 'A'];
}

}  // namespace

// Can be resumed: when the queue refuses an entry it returns false, and the next call goes on with
// that same entry, so nothing is queued twice or lost. A command without entries is finished at
// once.
bool PendingCommand::queueInto(NoteQueue& queue, int& countedQueued) {
  while (queued_ < command_.count) {
    const ToneEntry& entry = command_.entries[queued_];
    if (!queue.push(entry)) return false;
    // Counted only after the push succeeded. Gaps between notes are uncounted, so a note adds one
    // even when it takes two entries.
    if (entry.counted) ++countedQueued;
    ++queued_;
  }
  return true;
}

bool MusicInterpreter::takeSemicolon() { return lexer_.take(';'); }

// A run of up to four digits, blanks allowed between them, a + before it
// skipped; a fifth digit only as the last character of the text. A semicolon
// right after the number is taken with it.
std::optional<MusicInterpreter::Number> MusicInterpreter::readNumber() {
  const bool plus = lexer_.take('+');
  int digits = 0;
  int value = 0;
  while (isDigit(lexer_.peek())) {
    // Even with the fifth digit the value stays at or below 99999, so it cannot overflow an int.
    if (digits == maxDigits && !lexer_.atLast()) illegal();
    value = value * 10 + (lexer_.peek() - '0');
    ++digits;
    lexer_.take();
  }
  // No digits means no number, which callers can tell from a written 0. A lone plus sign is an
  // error.
  if (digits == 0) {
    if (plus) illegal();
    return std::nullopt;
  }
  return Number{value, takeSemicolon()};
}

// For commands whose number is not optional: a missing number fails just like one out of range.
MusicInterpreter::Number MusicInterpreter::requireNumber(int min, int max) {
  const auto number = readNumber();
  if (!number || number->value < min || number->value > max) illegal();
  return *number;
}

int MusicInterpreter::readDots() {
  int dots = 0;
  while (lexer_.take('.')) ++dots;
  return dots;
}

// Each dot adds half of what the one before added: 200 units become 300 with one dot and 350 with
// two. Further dots stop counting once the addition reaches 0, so the total stays below twice the
// plain length. Tempo and length must not be 0.
int MusicInterpreter::units(int length, int dots) const {
  int total = unitsPerMinute / (settings_.tempo * length);
  int added = total / 2;
  for (int i = 0; i < dots && added > 0; ++i) {
    total += added;
    added /= 2;
  }
  return total;
}

// Splits the duration into a sounding part and a silent gap according to the articulation. 200
// units give 175 + 25 in normal, 150 + 50 in staccato, and 200 without a gap in legato.
MusicCommand MusicInterpreter::note(int octave, int semitone, int length, int dots) const {
  const int u = units(length, dots);
  int sounding = u;
  int gap = 0;
  switch (settings_.articulation) {
    case Articulation::normal:
      sounding = 7 * u / 8;
      gap = u / 8;
      break;
    case Articulation::staccato:
      sounding = 3 * u / 4;
      gap = u / 4;
      break;
    case Articulation::legato: break;
  }
  // A one-unit note would round down to no sound at all, since 7 * 1 / 8 is 0.
  if (sounding < 1) sounding = 1;
  MusicCommand command;
  command.entries[command.count++] = ToneEntry{true, playerTicksOfUnits(static_cast<std::uint32_t>(sounding)),
                                               divisorOfFrequency(noteFrequency(octave, semitone))};
  // Very short notes can round to a gap of 0, and then only the sounding entry is made.
  if (gap > 0) {
    command.entries[command.count++] =
        ToneEntry{false, playerTicksOfUnits(static_cast<std::uint32_t>(gap)), silentDivisor};
  }
  return command;
}

// A rest is a single counted entry with the silent divisor and ignores the articulation.
MusicCommand MusicInterpreter::rest(int length, int dots) const {
  MusicCommand command;
  command.entries[command.count++] =
      ToneEntry{true, playerTicksOfUnits(static_cast<std::uint32_t>(units(length, dots))), silentDivisor};
  return command;
}

// A letter A..G, a sharp (# or +) or flat (-) within the octave, a length of
// its own (0 or none: the default) and dots.
MusicCommand MusicInterpreter::letterNote(int letter) {
  int semitone = naturalSemitone(letter);
  const int sign = lexer_.peek();
  if (sign == '#' || sign == '+') {
    // Together with the check for flats, this keeps semitone within 0..11: B sharp would give 12
    // and C flat -1.
    if (letter == 'B' || letter == 'E') illegal();
    lexer_.take();
    ++semitone;
  } else if (sign == '-') {
    if (letter == 'C' || letter == 'F') illegal();
    lexer_.take();
    --semitone;
  }
  int length = settings_.defaultLength;
  int dots = 0;
  // A semicolon right after the letter or its sign ends the note, so no length or dots are read.
  if (!takeSemicolon()) {
    const auto number = readNumber();
    if (number && number->value > MusicSettings::maxLength) illegal();
    if (number && number->value > 0) length = number->value;
    // Dots after a semicolon are not part of the note; next() would then meet the dot as a command
    // and fail.
    if (!number || !number->endedBySemicolon) dots = readDots();
  }
  return note(settings_.octave, semitone, length, dots);
}

// The number picks the pitch by itself, without the current octave: 1 is octave 0 semitone 0, 37
// is octave 3 semitone 0 and 84 is octave 6 semitone 11. Length comes from the default.
MusicCommand MusicInterpreter::noteOfNumber() {
  const Number number = requireNumber(0, maxNoteNumber);
  const int dots = number.endedBySemicolon ? 0 : readDots();
  if (number.value == 0) return rest(settings_.defaultLength, dots);
  return note((number.value - 1) / 12, (number.value - 1) % 12, settings_.defaultLength, dots);
}

MusicCommand MusicInterpreter::restCommand() {
  const Number number = requireNumber(0, MusicSettings::maxLength);
  const int dots = number.endedBySemicolon ? 0 : readDots();
  // A rest of length 0 gives no entries, and returning here also keeps units() from dividing by 0.
  if (number.value == 0) return {};
  return rest(number.value, dots);
}

void MusicInterpreter::modeCommand() {
  switch (lexer_.peek()) {
    case 'N': settings_.articulation = Articulation::normal; break;
    case 'S': settings_.articulation = Articulation::staccato; break;
    case 'L': settings_.articulation = Articulation::legato; break;
    case 'F': settings_.mode = MusicMode::foreground; break;
    case 'B': settings_.mode = MusicMode::background; break;
    default: illegal();
  }
  // Taken only once the letter is recognised; at the end of the text the switch has already
  // failed.
  lexer_.take();
}

// Reads one command per call. Commands that only change settings return an empty MusicCommand, so
// a caller must go on until it gets nullopt and not stop at an empty one. Changed settings hold
// for the notes read after them.
std::optional<MusicCommand> MusicInterpreter::next() {
  const int c = lexer_.peek();
  if (c == MacroLexer::end) return std::nullopt;
  lexer_.take();
  switch (c) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G': return letterNote(c);
    case 'N': return noteOfNumber();
    case 'P': return restCommand();
    case 'O':
      settings_.octave = requireNumber(MusicSettings::minOctave, MusicSettings::maxOctave).value;
      return MusicCommand{};
    case 'L':
      settings_.defaultLength = requireNumber(MusicSettings::minLength, MusicSettings::maxLength).value;
      return MusicCommand{};
    case 'T':
      settings_.tempo = requireNumber(MusicSettings::minTempo, MusicSettings::maxTempo).value;
      return MusicCommand{};
    case '<':
      // At the lowest octave this does nothing, whereas an O command with a number out of range
      // fails.
      if (settings_.octave > MusicSettings::minOctave) --settings_.octave;
      return MusicCommand{};
    case '>':
      if (settings_.octave < MusicSettings::maxOctave) ++settings_.octave;
      return MusicCommand{};
    case 'M': modeCommand(); return MusicCommand{};
    default: illegal();
  }
}

}  // namespace console
