// SPDX-License-Identifier: MIT
#include "host/virtual_time/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "host/common/pc_keys.h"
#include "host/common/quoted.h"
#include "host/timebase.h"

namespace host {
namespace {

// Times beyond about 31 years of virtual time are taken as typing errors.
constexpr std::uint64_t maxScript_ms = 1'000'000'000'000ull;
using timebase::microsPerMs;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts a comment: '#' at the start of the line or after a blank.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Splits off the first word; `rest` keeps what follows it, leading blanks removed.
std::string_view firstWord(std::string_view text, std::string_view& rest) {
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  rest = trim(text.substr(end));
  return text.substr(0, end);
}

// Milliseconds, with up to three decimals: the time in microseconds.
std::optional<std::uint64_t> parseMilliseconds(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view digits = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (digits.empty() || (point != std::string_view::npos && (decimals.empty() || decimals.size() > 3))) {
    return std::nullopt;
  }
  for (char c : text.substr(0, point)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::uint64_t fraction_us = 0;
  std::uint64_t scale_us = microsPerMs;
  for (char c : decimals) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    scale_us /= 10;
    fraction_us += static_cast<std::uint64_t>(c - '0') * scale_us;
  }
  std::uint64_t value = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (status != std::errc() || end != digits.data() + digits.size() || value > maxScript_ms) return std::nullopt;
  return value * microsPerMs + fraction_us;
}

bool isStepName(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::optional<ScriptTime> parseTime(std::string_view word) {
  ScriptTime time;
  if (word.starts_with('+')) {
    time.kind = ScriptTimeKind::afterPrevious;
    const auto ms = parseMilliseconds(word.substr(1));
    if (!ms) return std::nullopt;
    time.us = *ms;
    return time;
  }
  if (word.starts_with('@')) {
    time.kind = ScriptTimeKind::afterStep;
    const std::string_view body = word.substr(1);
    const auto plus = body.find('+');
    const std::string_view step = body.substr(0, plus);
    if (!isStepName(step)) return std::nullopt;
    time.step = std::string(step);
    if (plus != std::string_view::npos) {
      const auto ms = parseMilliseconds(body.substr(plus + 1));
      if (!ms) return std::nullopt;
      time.us = *ms;
    }
    return time;
  }
  const auto ms = parseMilliseconds(word);
  if (!ms) return std::nullopt;
  time.us = *ms;
  return time;
}

// "CC/SS": a keystroke by its character and scan code, two hex digits each.
std::optional<BiosKey> parseKeyCodes(std::string_view text) {
  if (text.size() != 5 || text[2] != '/') return std::nullopt;
  std::uint8_t codes[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char* first = text.data() + 3 * i;
    const auto [end, status] = std::from_chars(first, first + 2, codes[i], 16);
    if (status != std::errc() || end != first + 2) return std::nullopt;
  }
  return BiosKey{codes[0], codes[1]};
}

bool isSnapshotName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// Fills the action of `event` from the words after the time; returns what is
// wrong, or the empty text.
std::string parseAction(std::string_view word, std::string_view argument, ScriptEvent& event) {
  if (word == "key") {
    event.action = ScriptAction::key;
    if (argument.empty()) return "key needs a key name";
    const std::optional<BiosKey> key = parseKeyName(argument) ? parseKeyName(argument) : parseKeyCodes(argument);
    if (!key) return "unknown key " + inQuotes(argument);
    event.keys.push_back(*key);
    return {};
  }
  if (word == "text") {
    event.action = ScriptAction::text;
    if (argument.empty()) return "text needs the characters to type";
    for (char c : argument) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 0x20 || code > 0x7E) return "text holds a character that no key types";
      event.keys.push_back(typedCharacter(code));
    }
    return {};
  }
  if (word == "mouse") {
    event.action = ScriptAction::mouse;
    if (argument.size() != 1 || argument.front() < '0' || argument.front() > '7') {
      return "mouse needs a button mask 0 to 7, not " + inQuotes(argument);
    }
    event.buttons = static_cast<std::uint16_t>(argument.front() - '0');
    return {};
  }
  if (word == "snapshot") {
    event.action = ScriptAction::snapshot;
    if (!isSnapshotName(argument)) {
      return "snapshot needs a file name of letters, digits, '.', '-' and '_', not " + inQuotes(argument);
    }
    event.name = std::string(argument);
    return {};
  }
  if (word == "close") {
    event.action = ScriptAction::close;
    if (!argument.empty()) return "close takes nothing after it";
    return {};
  }
  if (word.empty()) return "an event is missing after the time";
  return "unknown event " + inQuotes(word) + " (key, text, mouse, snapshot or close)";
}

}  // namespace

std::string formatScriptTime(std::uint64_t time_us) {
  std::string text = std::to_string(time_us / microsPerMs);
  std::uint64_t fraction_us = time_us % microsPerMs;
  if (fraction_us == 0) return text;
  char decimals[4] = {static_cast<char>('0' + fraction_us / 100), static_cast<char>('0' + fraction_us / 10 % 10),
                      static_cast<char>('0' + fraction_us % 10), 0};
  std::string_view shown(decimals, 3);
  while (shown.back() == '0') shown.remove_suffix(1);
  return text + "." + std::string(shown);
}

ParsedScript parseScript(std::string_view text, std::string_view fileName) {
  ParsedScript script;
  // The time of the latest event while every time so far is known in advance.
  bool timeKnown = true;
  std::uint64_t knownTime_us = 0;
  int lineNumber = 0;
  // Editors may start a UTF-8 file with a byte-order mark; it is no part of
  // the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // At most an event a line: room for them at once, so that a long script
  // (a recording of a megabyte holds over a hundred thousand events) does
  // not need room for them twice while the list grows.
  script.events.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  while (!text.empty()) {
    ++lineNumber;
    const auto newline = text.find('\n');
    const std::string_view rawLine = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

    const std::string_view line = trim(withoutComment(rawLine));
    if (line.empty()) continue;
    auto failure = [&](const std::string& what) {
      script.events.clear();
      script.error = printablePath(fileName) + ":" + std::to_string(lineNumber) + ": " + what;
      return script;
    };

    std::string_view rest;
    const std::string_view timeWord = firstWord(line, rest);
    ScriptEvent event;
    event.line = lineNumber;
    const std::optional<ScriptTime> time = parseTime(timeWord);
    if (!time) {
      return failure("bad time " + inQuotes(timeWord) + " (milliseconds, +N or @step+N)");
    }
    event.time = *time;

    std::string_view argument;
    const std::string_view actionWord = firstWord(rest, argument);
    // The characters of `text` are taken as written, inner blanks included.
    if (const std::string what = parseAction(actionWord, argument, event); !what.empty()) return failure(what);

    switch (event.time.kind) {
      case ScriptTimeKind::absolute:
        if (timeKnown && event.time.us < knownTime_us) {
          return failure("time " + formatScriptTime(event.time.us) + " comes before the previous event's time " +
                         formatScriptTime(knownTime_us));
        }
        timeKnown = true;
        knownTime_us = event.time.us;
        break;
      case ScriptTimeKind::afterPrevious: knownTime_us += event.time.us; break;
      case ScriptTimeKind::afterStep: timeKnown = false; break;
    }
    script.events.push_back(std::move(event));
  }
  return script;
}

}  // namespace host
