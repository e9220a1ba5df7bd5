// SPDX-License-Identifier: MIT
#include "host/sdl/picture_layout.h"

#include <algorithm>

#include "host/host.h"

namespace host::sdl {

namespace {

// Places the page in the window with whole-number arithmetic. pictureRect fits the 4:3 picture
// into the output; its size then decides the scale in scaledPageSize, and its position lets
// pagePointAt turn window points back into page pixels.
constexpr int pictureUnitWidth = 640;
constexpr int pictureUnitHeight = 480;

int ceilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

Size defaultWindowSize(Size usable) {
  // For 1920 x 1080 the factors are 3 and 2, so the window is 1280 x 960; a smaller area than one
  // unit gives 0, raised to 1.
  const int factor = std::max(1, std::min(usable.width / pictureUnitWidth, usable.height / pictureUnitHeight));
  return Size{pictureUnitWidth * factor, pictureUnitHeight * factor};
}

Rect pictureRect(Size output) {
  if (output.width <= 0 || output.height <= 0) return Rect{};
  // Wider than 4:3: full height, bars left and right; otherwise full width.
  const long long width = output.width;
  const long long height = output.height;
  Rect picture;
  if (width * 3 > height * 4) {
    picture.height = output.height;
    // Rounded to the nearest pixel: 1920 x 1080 gives 4321 / 3 = 1440, with bars of 240 on each
    // side.
    picture.width = static_cast<int>((height * 4 + 1) / 3);
  } else {
    picture.width = output.width;
    picture.height = static_cast<int>((width * 3 + 2) / 4);
  }
  picture.width = std::min(picture.width, output.width);
  picture.height = std::min(picture.height, output.height);
  picture.x = (output.width - picture.width) / 2;
  picture.y = (output.height - picture.height) / 2;
  return picture;
}

Size scaledPageSize(Size picture) {
  // Rounded up so the page is never scaled below the picture: 1440 across 640 columns gives 3.
  const int scaleX = std::max(1, ceilDiv(picture.width, Frame::width));
  const int scaleY = std::max(1, ceilDiv(picture.height, Frame::height));
  return Size{Frame::width * scaleX, Frame::height * scaleY};
}

PagePoint pagePointAt(int x, int y, Rect picture) {
  if (picture.width <= 0 || picture.height <= 0) return PagePoint{};
  // Stopping at width - 1 keeps the result below Frame::width.
  const long long offsetX = std::clamp(x - picture.x, 0, picture.width - 1);
  const long long offsetY = std::clamp(y - picture.y, 0, picture.height - 1);
  return PagePoint{static_cast<std::int16_t>(offsetX * Frame::width / picture.width),
                   static_cast<std::int16_t>(offsetY * Frame::height / picture.height)};
}

}  // namespace host::sdl
