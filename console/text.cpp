#include "console/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "console/errors.h"
#include "host/pc_codes.h"

namespace console {

int charCode(const Text& text) {
  if (text.empty()) fail(message::illegalFunctionCall);
  return static_cast<unsigned char>(text.front());
}

Text charText(int code) {
  if (code < 0 || code > 255) fail(message::illegalFunctionCall);
  return Text(1, static_cast<char>(static_cast<unsigned char>(code)));
}

Text rightText(const Text& text, int count) {
  if (count < 0) fail(message::illegalFunctionCall);
  const auto kept = std::min(text.size(), static_cast<std::size_t>(count));
  return text.substr(text.size() - kept);
}

namespace {

// Reads a text the way numbers are read from it: blanks, tabs, carriage
// returns and line feeds are invisible wherever they stand, and letters are
// seen in upper case.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) { skipIgnored(); }

  // The next visible character, or 0 at the end.
  char peek() const {
    if (at_ >= text_.size()) return '\0';
    const char c = text_[at_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  void advance() {
    ++at_;
    skipIgnored();
  }
  bool take(char c) {
    if (peek() != c || c == '\0') return false;
    advance();
    return true;
  }

 private:
  void skipIgnored() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

int digitValue(char c, int radix) {
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// &H and &O (or a bare &) forms. The digits' value is built in a double,
// exact up to 2^53.
double radixValue(NumberReader& reader) {
  int radix = 8;
  if (reader.take('H')) {
    radix = 16;
  } else {
    reader.take('O');
  }
  double value = 0.0;
  for (int digit = digitValue(reader.peek(), radix); digit >= 0; digit = digitValue(reader.peek(), radix)) {
    value = value * radix + digit;
    reader.advance();
  }
  return value;
}

constexpr int maxSignificantDigits = 18;
// Far beyond the range of a double either way; keeps the sums from overflowing.
constexpr std::int64_t exponentLimit = 100000;

double decimalValue(NumberReader& reader) {
  bool negative = false;
  if (reader.take('-')) {
    negative = true;
  } else {
    reader.take('+');
  }

  std::string digits;           // significant digits, no leading zeros
  std::int64_t scale = 0;       // power of ten to apply to `digits`
  bool seenPoint = false;
  for (;;) {
    const char c = reader.peek();
    if (c >= '0' && c <= '9') {
      if (digits.empty() && c == '0') {
        if (seenPoint) --scale;  // a leading zero after the point moves the magnitude only
      } else if (static_cast<int>(digits.size()) < maxSignificantDigits) {
        digits.push_back(c);
        if (seenPoint) --scale;
      } else if (!seenPoint) {
        ++scale;  // a digit beyond the significant ones still counts for the magnitude
      }
      reader.advance();
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      reader.advance();
    } else {
      break;
    }
  }

  const char marker = reader.peek();
  if (marker == 'E' || marker == 'D') {
    reader.advance();
    bool negativeExponent = false;
    if (reader.take('-')) {
      negativeExponent = true;
    } else {
      reader.take('+');
    }
    std::int64_t exponent = 0;
    for (char c = reader.peek(); c >= '0' && c <= '9'; c = reader.peek()) {
      exponent = std::min(exponent * 10 + (c - '0'), exponentLimit);
      reader.advance();
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  if (digits.empty()) return negative ? -0.0 : 0.0;
  scale = std::clamp(scale, -exponentLimit, exponentLimit);
  const std::string written = digits + "e" + std::to_string(scale);
  double value = 0.0;
  const auto result = std::from_chars(written.data(), written.data() + written.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for a double gives infinity; too small gives zero.
    value = scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double numericValue(std::string_view text) {
  NumberReader reader(text);
  if (reader.take('&')) return radixValue(reader);
  const double value = decimalValue(reader);
  return value == 0.0 ? 0.0 : value;  // no negative zero
}

namespace {

// Scan codes of the keys without a character code that give a keystroke text.
bool isReportedScanCode(int scan) {
  using namespace host::pc;
  struct Range {
    int first, last;
  };
  static constexpr Range reported[] = {
      {tabScan, tabScan},                                      // Shift+Tab
      {16, 25},   {30, 38},   {44, 50},                        // Alt+letters: the letter keys' rows
      {f1Scan, f1Scan + 9},   {shiftF1Scan, altF1Scan + 9},    // F1..F10, alone and with Shift, Ctrl, Alt
      {f11Scan, f11Scan + 7},                                  // F11, F12 in every form
      {homeScan, pageUpScan}, {leftScan, leftScan}, {rightScan, rightScan},  // Home, Up, PgUp, Left, Right
      {endScan, deleteScan},                                   // End, Down, PgDn, Ins, Del
      {ctrlLeftScan, ctrlHomeScan}, {ctrlPageUpScan, ctrlPageUpScan},  // Ctrl+Left/Right/End/PgDn/Home, Ctrl+PgUp
      {altOneScan, altOneScan + 9},                            // Alt+digits
  };
  return std::any_of(std::begin(reported), std::end(reported),
                     [scan](const Range& r) { return scan >= r.first && scan <= r.last; });
}

}  // namespace

std::optional<Text> keystrokeText(host::BiosKey key) {
  const bool noCharacter =
      key.charCode == 0 || (key.charCode == host::pc::cursorBlockChar && key.scanCode != 0);
  if (!noCharacter) return charText(key.charCode);
  if (!isReportedScanCode(key.scanCode)) return std::nullopt;
  return Text{'\0', static_cast<char>(key.scanCode)};
}

Text timeOfDayText(const host::ClockReading& clock) {
  int hours = clock.hours;
  int minutes = clock.minutes;
  int seconds = clock.seconds;
  if (clock.hundredths >= 50) ++seconds;
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++hours;
  }
  if (hours >= 24) hours -= 24;  // the last half second before midnight reads as midnight
  char written[16];
  std::snprintf(written, sizeof written, "%02d:%02d:%02d", hours % 100, minutes % 100, seconds % 100);
  return written;
}

namespace {

// A double rounded to the nearest single; beyond the largest single, infinity.
float toSingle(double value) {
  // Half a unit in the last place above the largest single still rounds down to it.
  const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value >= limit) return std::numeric_limits<float>::infinity();
  if (value <= -limit) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

constexpr std::uint8_t endOfFileMark = 26;

}  // namespace

float speedFromFile(std::span<const std::uint8_t> bytes) {
  // The file ends at its last byte or at the first end-of-file mark. Code 0
  // is left out wherever it stands.
  std::string content;
  for (const std::uint8_t byte : bytes) {
    if (byte == endOfFileMark) break;
    if (byte != 0) content.push_back(static_cast<char>(byte));
  }

  std::size_t at = content.find_first_not_of(' ');
  if (at == std::string::npos) fail(message::inputPastEnd);

  // The field runs up to a comma, blank or carriage return; a line feed stays
  // in it and is ignored by the number reading.
  const std::size_t end = content.find_first_of(", \r", at);
  const std::string field = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return toSingle(numericValue(field));
}

}  // namespace console
