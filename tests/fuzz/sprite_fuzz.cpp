// SPDX-License-Identifier: MIT
// Pixel blocks: getSprite of any rectangle into a buffer of any size, and
// putSprite of any bytes (whatever their header claims) anywhere, with any
// action. Refusals are "Illegal function call"; nothing is read or written
// outside the buffer or the page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "console/errors.h"
#include "console/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  console::Screen screen;
  screen.setScreenMode(9);
  std::vector<std::uint8_t> block;
  auto coordinate = [&in]() -> console::Coord {
    if (in.ConsumeBool()) return console::Coord(in.ConsumeFloatingPoint<float>());
    return console::Coord(in.ConsumeIntegralInRange(-700, 1400));
  };
  while (in.remaining_bytes() > 0) {
    try {
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {  // draw something to copy
          const console::Point a{coordinate(), coordinate()};
          const console::Point b{coordinate(), coordinate()};
          screen.fillBox(a, b, in.ConsumeIntegralInRange(-1, 15));
          break;
        }
        case 1: {  // copy a block
          const console::Point a{coordinate(), coordinate()};
          const console::Point b{coordinate(), coordinate()};
          block.assign(in.ConsumeIntegralInRange<std::size_t>(0, 70000), 0xA5);
          screen.getSprite(a, b, block);
          break;
        }
        case 2: {  // bytes of the input as a block
          block = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4096));
          break;
        }
        case 3: {
          const console::Point at{coordinate(), coordinate()};
          screen.putSprite(at, block, static_cast<console::PutAction>(in.ConsumeIntegralInRange(-1, 5)));
          break;
        }
      }
    } catch (const console::ServiceError& error) {
      if (error.message != console::message::illegalFunctionCall) std::abort();
    }
  }
  for (const std::uint8_t attribute : screen.page()) {
    if (attribute > 15) std::abort();
  }
  return 0;
}
