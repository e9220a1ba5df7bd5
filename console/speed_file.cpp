// SPDX-License-Identifier: MIT
#include "console/speed_file.h"

#include <cmath>
#include <limits>
#include <string>

#include "console/errors.h"
#include "console/number_reader.h"

namespace console {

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
