// SPDX-License-Identifier: MIT
#include "console/number_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "console/macro_lexer.h"

namespace console {

namespace {

// Numbers are read with blanks, tabs, carriage returns and line feeds
// invisible wherever they stand, and letters seen in upper case.
constexpr std::string_view ignoredInNumbers = " \t\r\n";
using NumberReader = MacroLexer;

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
    reader.take();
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

  std::string digits;      // significant digits, no leading zeros
  std::int64_t scale = 0;  // power of ten to apply to `digits`
  bool seenPoint = false;
  for (;;) {
    const int c = reader.peek();
    if (isDigit(c)) {
      if (digits.empty() && c == '0') {
        if (seenPoint) --scale;  // a leading zero after the point moves the magnitude only
      } else if (static_cast<int>(digits.size()) < maxSignificantDigits) {
        digits.push_back(static_cast<char>(c));
        if (seenPoint) --scale;
      } else if (!seenPoint) {
        ++scale;  // a digit beyond the significant ones still counts for the magnitude
      }
      reader.take();
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      reader.take();
    } else {
      break;
    }
  }

  const int marker = reader.peek();
  if (marker == 'E' || marker == 'D') {
    reader.take();
    bool negativeExponent = false;
    if (reader.take('-')) {
      negativeExponent = true;
    } else {
      reader.take('+');
    }
    std::int64_t exponent = 0;
    for (int c = reader.peek(); isDigit(c); c = reader.peek()) {
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), exponentLimit);
      reader.take();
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
  NumberReader reader(text, ignoredInNumbers);
  if (reader.take('&')) return radixValue(reader);
  const double value = decimalValue(reader);
  return value == 0.0 ? 0.0 : value;  // no negative zero
}

}  // namespace console
