// SPDX-License-Identifier: MIT
#include "console/print_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace console {

namespace {

// Rounds to seven digits through snprintf, strips trailing zeros, then picks plain or E form from
// the power of ten of the last digit kept; zero, infinities and NaN return earlier.
constexpr int significantDigits = 7;

}  // namespace

std::string printForm(float value) {
  std::string text = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (std::isnan(value)) return text + "NAN";
  if (std::isinf(value)) return text + "INF";
  if (value == 0.0f) return text + "0";

  // Seven significant digits, correctly rounded: d.dddddde[+-]xx.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, std::fabs(static_cast<double>(value)));
  const std::string scientific = buffer;
  const std::size_t ePos = scientific.find('e');
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, ePos - 2);
  const int firstPower = std::atoi(scientific.c_str() + ePos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int count = static_cast<int>(digits.size());
  const int lastPower = firstPower - (count - 1);  // power of ten of the last digit kept
  // The sum is the number of digits before the point: 1200 keeps "12" with lastPower 2, giving 4
  // and plain form, while 1E7 gives 8 and E form. 0.01234567 has lastPower -8, so it takes E form
  // too.
  if (std::abs(lastPower) <= significantDigits && lastPower + count <= significantDigits) {
    if (lastPower >= 0) return text + digits + std::string(lastPower, '0');
    // Zero or less for values below 1: 0.012 keeps "12" with lastPower -3, so whole is -1 and one
    // zero follows the point.
    const int whole = count + lastPower;  // digits before the point
    if (whole > 0) return text + digits.substr(0, whole) + "." + digits.substr(whole);
    return text + "." + std::string(-whole, '0') + digits;
  }
  text += digits.substr(0, 1);
  if (count > 1) {
    text += '.';
    text += digits.substr(1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", firstPower < 0 ? '-' : '+', std::abs(firstPower));
  return text + exponent;
}

}  // namespace console
