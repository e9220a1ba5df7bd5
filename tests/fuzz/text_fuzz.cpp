// SPDX-License-Identifier: MIT
// The text services: the keystroke and clock texts, charCode, charText and
// rightText, and printing texts and numbers on both screens, with the cursor
// put anywhere first.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "console/clock_text.h"
#include "console/errors.h"
#include "console/keystroke_text.h"
#include "console/screen.h"
#include "console/text.h"

namespace {

// Turns the input bytes into a run of calls on the text helpers and one screen, and aborts when a
// result breaks its rule. The screen lives through the whole run, so each print starts from the
// cursor that earlier calls left.
void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  console::Screen screen;
  if (in.ConsumeBool()) screen.setScreenMode(9);
  // Choosing a case uses up at least one byte, so the loop ends.
  while (in.remaining_bytes() > 0) {
    try {
      switch (in.ConsumeIntegralInRange(0, 8)) {
        case 0: {
          const std::string text = in.ConsumeRandomLengthString(200);
          const int code = console::charCode(text);
          // Reached only if charCode did not throw, so an empty text here is a failure. The cast
          // gives 0 to 255 even where char is signed.
          check(!text.empty() && code == static_cast<std::uint8_t>(text[0]));
          break;
        }
        case 1: {
          const int code = in.ConsumeIntegralInRange(-300, 300);
          const console::Text text = console::charText(code);
          // A code such as 256 must throw before this check, or the run aborts.
          check(code >= 0 && code <= 255 && text.size() == 1);
          break;
        }
        case 2: {
          const std::string text = in.ConsumeRandomLengthString(200);
          const int count = in.ConsumeIntegralInRange(-5, 300);
          const console::Text right = console::rightText(text, count);
          // Asking for 300 of 200 characters must give 200. Testing the sign first keeps a
          // negative count from being cast to a huge size.
          check(count >= 0 && right.size() == std::min<std::size_t>(text.size(), static_cast<std::size_t>(count)));
          break;
        }
        case 3: {
          const host::BiosKey key{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>()};
          if (const std::optional<console::Text> text = console::keystrokeText(key)) check(text->size() <= 2);
          break;
        }
        case 4: {
          const host::ClockReading clock{in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59),
                                         in.ConsumeIntegralInRange(0, 59), in.ConsumeIntegralInRange(0, 99)};
          check(console::timeOfDayText(clock).size() == 8);
          break;
        }
        case 5: screen.locate(in.ConsumeIntegralInRange(-2, 27), in.ConsumeIntegralInRange(-2, 82)); break;
        case 6: screen.printText(in.ConsumeRandomLengthString(300)); break;
        case 7: screen.printLine(in.ConsumeRandomLengthString(300)); break;
        case 8: screen.printNumber(in.ConsumeFloatingPoint<float>()); break;
      }
    } catch (const console::ServiceError&) {
      // A refused call leaves the screen as it was; the next goes on.
    }
    const console::DisplayState& state = screen.state();
    // Runs after refused calls too, because the catch sits inside the loop.
    check(state.cursorRow >= 1 && state.cursorRow <= 25 && state.cursorColumn >= 1 && state.cursorColumn <= 81);
  }
  return 0;
}
