// SPDX-License-Identifier: MIT
#include "host/virtual_time/recording.h"

#include <algorithm>

#include "host/common/pc_keys.h"
#include "host/common/quoted.h"
#include "host/common/time_of_day.h"
#include "host/virtual_time/script.h"

namespace host {
namespace {

struct StatusName {
  FileStatus status;
  std::string_view name;
};
// These words are part of the file format: formatRecordedFile writes them and parseRecordedFile
// looks them up, so changing one makes recordings that hold it unreadable. A new status needs an
// entry here, or it is written as "not-found".
constexpr StatusName statusNames[] = {{FileStatus::ok, "ok"},
                                      {FileStatus::notFound, "not-found"},
                                      {FileStatus::accessDenied, "access-denied"},
                                      {FileStatus::locked, "locked"},
                                      {FileStatus::tooManyFiles, "too-many-files"}};

constexpr char hexDigits[] = "0123456789abcdef";

// Bytes between double quotes: printable ASCII as it is, every other byte
// (and the quote and backslash) as \xHH.
std::string quotedBytes(const std::vector<std::uint8_t>& bytes) {
  // The bytes 41 0D 22 become "A\x0d\x22" within the quotes. Line ends are escaped as well, so the
  // value stays on its one header line.
  std::string text = "\"";
  for (const std::uint8_t byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      text += "\\x";
      text += hexDigits[byte >> 4];
      text += hexDigits[byte & 0x0F];
    }
  }
  return text + "\"";
}

// Takes capitals too, though quotedBytes writes small letters. The -1 for any other character lets
// the caller tell a bad digit from a zero.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reverse of quotedBytes. An empty pair of quotes gives an empty vector, which is a file
// without bytes, while nullopt means the text is not well formed.
std::optional<std::vector<std::uint8_t>> unquotedBytes(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The outer quotes are gone by now, and a quote among the bytes is written as \x22, so a bare
    // one here is damage.
    if (text[i] == '"') return std::nullopt;
    if (text[i] != '\\') {
      bytes.push_back(static_cast<std::uint8_t>(text[i]));
      continue;
    }
    // An escape takes four characters, so its last digit, at i + 3, must still be inside the text.
    // "\x4" at the end is refused before the digits are read.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    const int high = hexValue(text[i + 2]);
    const int low = hexValue(text[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    // Together with the loop's own step this passes all four characters of the escape.
    i += 3;
  }
  return bytes;
}

// "ok "BYTES"" or the status name of a file that could not be read.
std::optional<FileContents> parseRecordedFile(std::string_view text) {
  // Without a blank, `blank` is npos and `word` is the whole text. Only "ok" may have something
  // after the word, and it must have it; "locked" with bytes behind it is refused.
  const auto blank = text.find(' ');
  const std::string_view word = text.substr(0, blank);
  for (const StatusName& entry : statusNames) {
    if (entry.name != word) continue;
    FileContents contents;
    contents.status = entry.status;
    if (entry.status != FileStatus::ok) {
      if (blank != std::string_view::npos) return std::nullopt;
      return contents;
    }
    if (blank == std::string_view::npos) return std::nullopt;
    const auto bytes = unquotedBytes(text.substr(blank + 1));
    if (!bytes || bytes->size() > recordedSpeedLimit) return std::nullopt;
    contents.bytes = *bytes;
    return contents;
  }
  return std::nullopt;
}

// The bytes are written only for a file that was read. Any other status stands alone, as
// parseRecordedFile demands.
std::string formatRecordedFile(const FileContents& file) {
  for (const StatusName& entry : statusNames) {
    if (entry.status != file.status) continue;
    if (file.status != FileStatus::ok) return std::string(entry.name);
    return std::string(entry.name) + " " + quotedBytes(file.bytes);
  }
  return "not-found";
}

// The names a script may give a key: single characters ('#' would start a
// comment) and the named keys, each alone and with one modifier.
const std::vector<std::string>& keyNameCandidates() {
  // Built at the first call and kept: 93 single characters and 27 named keys, each in four forms,
  // make 480 names. The forms without a modifier come first, and scriptKeyName takes the first
  // match, so the order decides which name is written for a key that has several.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    const char* const named[] = {"Esc",  "Enter", "Tab",   "Backspace", "Space", "F1",   "F2",   "F3",  "F4",
                                 "F5",   "F6",    "F7",    "F8",        "F9",    "F10",  "F11",  "F12", "Up",
                                 "Down", "Left",  "Right", "Home",      "End",   "PgUp", "PgDn", "Ins", "Del"};
    std::vector<std::string> bases;
    for (int c = 0x21; c < 0x7F; ++c) {
      if (c != '#') bases.emplace_back(1, static_cast<char>(c));
    }
    for (const char* name : named) bases.emplace_back(name);
    for (const char* modifier : {"", "Shift+", "Ctrl+", "Alt+"}) {
      for (const std::string& base : bases) list.push_back(modifier + base);
    }
    return list;
  }();
  return names;
}

}  // namespace

// readRecording compares this with the header's version line as a whole string, so any change to
// it makes the recordings written before it refused.
std::string_view gameVersion() { return PERIWOXS_VERSION; }

// Tries the candidates through parseKeyName, the parser's own reading of a name, so a name that is
// written reads back as the same key.
std::string scriptKeyName(BiosKey key) {
  for (const std::string& name : keyNameCandidates()) {
    if (parseKeyName(name) == key) return name;
  }
  // A key that no name gives is written by its codes, two hex digits each: charCode 0x00 with
  // scanCode 0x85 becomes "00/85". The closing 0 ends the string.
  const char codes[] = {hexDigits[key.charCode >> 4], hexDigits[key.charCode & 0x0F], '/',
                        hexDigits[key.scanCode >> 4], hexDigits[key.scanCode & 0x0F], 0};
  return codes;
}

// Version, time and speed are always written, since readRecording refuses a header that lacks one
// of them. The host line is optional.
std::string formatRecordingHeader(const RecordingHeader& header) {
  std::string text(recordingFirstLine);
  text += "\n# version: " + header.version + "\n";
  text += "# time: " + formatTimeOfDay(header.startTime) + "\n";
  text += "# speed: " + formatRecordedFile(header.speed) + "\n";
  if (!header.host.empty()) text += "# host: " + header.host + "\n";
  return text;
}

// Serves plain scripts as well: for them isRecording stays false, `error` stays empty and `events`
// is the text to parse. For a recording, `events` keeps the header lines, so that the line numbers
// of later messages match the file.
RecordingText readRecording(std::string_view text, std::string_view fileName) {
  RecordingText recording;
  // An editor may have started the file with a UTF-8 byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  recording.events = text;
  const auto firstEnd = text.find('\n');
  std::string_view first = text.substr(0, firstEnd);
  if (first.ends_with('\r')) first.remove_suffix(1);
  if (first != recordingFirstLine) {
    // Another kind of recording, or a later one of this game.
    if (first.starts_with("# periwoxs recording")) {
      // Marked as a recording although it can't be read, so the callers report this error and
      // don't take the text for a plain script or for something that is no recording.
      recording.isRecording = true;
      recording.error = printablePath(fileName) + ":1: a recording of another kind (" + printable(first.substr(2)) +
                        "), not one this game reads";
    }
    return recording;
  }
  recording.isRecording = true;
  const std::string named = printablePath(fileName);

  // A last line without its newline was being written when the run stopped.
  std::string_view whole = text;
  const auto lastNewline = text.rfind('\n');
  // The newlines counted are also the number of the last whole line, so a line cut short is number
  // lineCount + 1.
  const std::size_t lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') {
    whole = text.substr(0, lastNewline == std::string_view::npos ? 0 : lastNewline + 1);
    recording.cutNote = named + ":" + std::to_string(lineCount + 1) +
                        ": the recording ends in a line cut short; it is replayed up to its event before";
  } else {
    // The text can't be empty here, as its first line has matched. The final newline is taken off
    // first; otherwise the search for the start of the last line would find that newline.
    std::string_view last = whole.substr(0, whole.size() - 1);
    last = last.substr(last.rfind('\n') == std::string_view::npos ? 0 : last.rfind('\n') + 1);
    if (last.ends_with('\r')) last.remove_suffix(1);
    recording.ended = last == recordingEndLine;
    if (!recording.ended) {
      recording.cutNote = named + ":" + std::to_string(lineCount) +
                          ": the recording stops before the run's end; it is replayed up to its last event";
    }
  }
  recording.events = whole;

  bool haveVersion = false;
  bool haveTime = false;
  bool haveSpeed = false;
  int lineNumber = 1;
  // When the first line itself was cut short, `whole` is empty and so is the rest. The reader then
  // reports the missing version line instead of reading past the end.
  std::string_view rest = whole.substr(firstEnd == std::string_view::npos ? whole.size() : firstEnd + 1);
  const auto damaged = [&](const std::string& what) {
    recording.error = named + ":" + std::to_string(lineNumber) + ": damaged recording: " + what;
    return recording;
  };
  // The header: "# name: value" lines right after the first.
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto colon = line.find(": ");
    // The first line of another form ends the header: an event, or a comment without ": ". Header
    // lines placed after it are not seen.
    if (!line.starts_with("# ") || colon == std::string_view::npos) break;
    ++lineNumber;
    // `end` is a real position here, because `whole` ends in a newline whenever it is not empty.
    rest = rest.substr(end + 1);
    const std::string_view name = line.substr(2, colon - 2);
    std::string_view value = line.substr(colon + 2);
    // Blanks an editor left at the end are no part of the value.
    while (value.ends_with(' ') || value.ends_with('\t')) value.remove_suffix(1);
    // A name that none of these branches knows is passed over without an error. If a name comes
    // twice, the later value stands.
    if (name == "version") {
      recording.header.version = std::string(value);
      haveVersion = true;
      // Checked as soon as the line is met, so a recording of another version is refused for that
      // reason before the header lines below it are judged.
      if (value != gameVersion()) {
        recording.error = named + ":" + std::to_string(lineNumber) + ": a recording made by version " +
                          printable(value) + " of the game, not this version " + std::string(gameVersion()) +
                          ": its replay would be another game";
        return recording;
      }
    } else if (name == "time") {
      if (!parseTimeOfDay(std::string(value), recording.header.startTime)) {
        return damaged("the time of day " + inQuotes(value) + " is not HH:MM:SS.hh");
      }
      haveTime = true;
    } else if (name == "speed") {
      const std::optional<FileContents> speed = parseRecordedFile(value);
      if (!speed) return damaged("the SPEED file's record " + inQuotes(value) + " is not one");
      recording.header.speed = *speed;
      haveSpeed = true;
    } else if (name == "host") {
      recording.header.host = std::string(value);
    }
  }
  ++lineNumber;
  if (!haveVersion) return damaged("no version line in its header");
  if (!haveTime) return damaged("no time line in its header");
  if (!haveSpeed) return damaged("no speed line in its header");
  return recording;
}

std::string damagedRecording(std::string error, std::string_view fileName) {
  // The search starts behind the file's name, so a ": " within the name is not taken for the end
  // of the position. "game.rec:7: bad key" becomes "game.rec:7: damaged recording: bad key".
  const std::size_t at = error.find(": ", printablePath(fileName).size() + 1);
  if (at != std::string::npos) error.insert(at + 2, "damaged recording: ");
  return error;
}

// One entry for both kinds of text. `recorded` is set only for a recording, and that is how the
// caller learns the start time and the SPEED file to replay with.
LoadedScript loadScript(std::string_view text, std::string_view fileName) {
  LoadedScript loaded;
  const RecordingText recording = readRecording(text, fileName);
  if (!recording.error.empty()) {
    loaded.error = recording.error;
    return loaded;
  }
  ParsedScript script = parseScript(recording.events, fileName);
  if (!script.error.empty()) {
    // A recording's line was not written so.
    loaded.error = recording.isRecording ? damagedRecording(script.error, fileName) : script.error;
    return loaded;
  }
  if (recording.isRecording) {
    loaded.recorded = recording.header;
    loaded.note = recording.cutNote;
    // A recording without its end line gets a close timed from its last event, so the replay stops
    // there. It borrows that event's line number, or 1 when there are no events.
    if (!recording.ended) {
      ScriptEvent stop;
      stop.time.kind = ScriptTimeKind::afterPrevious;
      stop.action = ScriptAction::close;
      stop.line = script.events.empty() ? 1 : script.events.back().line;
      script.events.push_back(stop);
    }
  }
  loaded.events = std::move(script.events);
  return loaded;
}

std::string notARecording(std::string_view fileName) {
  return printablePath(fileName) + ":1: not a recording (it does not start with \"" + std::string(recordingFirstLine) +
         "\")";
}

namespace {

// What the recording's last line says when it reaches the size limit; room
// for it is kept.
constexpr std::string_view fullNote = "# the recording reached its limit of 1 MiB here; the run went on unrecorded\n";
static_assert(scriptSizeLimit == 1u << 20, "the note names the limit");

}  // namespace

// `bytesBefore` is what the file holds already when a recording goes on, so the size limit counts
// the whole file. Such a file has its header, and a null `header` writes none.
bool Recorder::start(std::function<void(std::string_view)> sink, const RecordingHeader* header,
                     std::size_t bytesBefore) {
  sink_ = std::move(sink);
  bytes_ = bytesBefore;
  failed_ = false;
  full_ = false;
  if (header != nullptr) write(formatRecordingHeader(*header));
  return !failed_;
}

void Recorder::key(std::uint64_t at_us, BiosKey key) { event(at_us, "key " + scriptKeyName(key)); }

void Recorder::mouse(std::uint64_t at_us, std::uint16_t buttons) {
  // Only the low three bits are kept, so 9 is written as 1.
  event(at_us, "mouse " + std::to_string(buttons & 7));
}

void Recorder::close(std::uint64_t at_us) { event(at_us, "close"); }

// Has to be the last thing written: readRecording looks for this marker in the last line alone,
// and anything after it makes the recording count as not ended.
void Recorder::end() { write(std::string(recordingEndLine) + "\n"); }

void Recorder::note(std::string_view text) { write("# " + printable(text, echoedPathLimit) + "\n"); }

// The time is counted from the game's start and not from the event before, which is the form
// readContinuedGame insists on.
void Recorder::event(std::uint64_t at_us, std::string_view what) {
  write(formatScriptTime(at_us) + " " + std::string(what) + "\n");
}

void Recorder::write(const std::string& line) {
  if (!sink_ || full_ || failed_) return;
  // Room for the 76 bytes of the note is held back from the 1048576, so lines are taken up to
  // 1048500 bytes in all. At 1048490 a line of 10 bytes still goes in and one of 11 does not.
  if (bytes_ + line.size() + fullNote.size() > scriptSizeLimit) {
    // Stays set until the next start. Even a shorter line that would fit is dropped, since a gap
    // in the input would replay as another game. The end line is dropped too, so a full recording
    // reads back as one that stopped early.
    full_ = true;
    sink_(fullNote);
    return;
  }
  sink_(line);
  bytes_ += line.size();
}

}  // namespace host
