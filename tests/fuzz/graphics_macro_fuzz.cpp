// SPDX-License-Identifier: MIT
// The graphics macro language on the graphics page: each line of the input is
// one command string; a bad one is refused with "Illegal function call" and the
// pen state carries on to the next.
#include <cstdlib>

#include "console/errors.h"
#include "console/graphics_macro.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console::Screen screen;
  screen.setScreenMode(9);
  for (const std::string& line : fuzz_support::split(fuzz_support::asText(data, size))) {
    try {
      console::drawMacro(screen, line);
    } catch (const console::ServiceError& error) {
      if (error.message != console::message::illegalFunctionCall) std::abort();
    }
  }
  for (const std::uint8_t attribute : screen.page()) {
    if (attribute > 15) std::abort();
  }
  return 0;
}
