#include "console/number_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace console {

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

}  // namespace console
