// SPDX-License-Identifier: MIT
// numericValue on any text, and the SPEED reader on any file contents.
#include <cmath>
#include <span>

#include "console/errors.h"
#include "console/number_reader.h"
#include "console/speed_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double value = console::numericValue(fuzz_support::asText(data, size));
  static_cast<void>(value);
  try {
    const float speed = console::speedFromFile(std::span<const std::uint8_t>(data, size));
    static_cast<void>(speed);
  } catch (const console::ServiceError&) {
    // A file without a field is refused; that is the only failure.
  }
  return 0;
}
