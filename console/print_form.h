// SPDX-License-Identifier: MIT
// The print form of a single-precision number: a sign position (blank or
// "-"), then the value to 7 significant digits, in plain or E form.
#pragma once

#include <string>

namespace console {

// " 5", "-3", " .5", " 1200", " 1E+07", " 1.234568E-12": without the blank
// that printing appends.
std::string printForm(float value);

}  // namespace console
