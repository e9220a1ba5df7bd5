// SPDX-License-Identifier: MIT
// Reading a number from a text: the number reader behind numeric values and
// the SPEED file.
#pragma once

#include <string_view>

namespace console {

// The number at the start of `text` (decimal with exponent, &H hex, &O octal),
// blanks, tabs, CR and LF ignored anywhere; 0 when there is none.
double numericValue(std::string_view text);

}  // namespace console
