// SPDX-License-Identifier: MIT
// The SDL2 host's picture: indices through the palette into pixels, and where
// the 4:3 picture lands in a window of any shape.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/frame_pixels.h"
#include "host/sdl/picture_layout.h"

namespace host::sdl {
namespace {

// 640 x 350 pixels, 224'000 in all; the cast comes first so that the product is computed as
// std::size_t.
constexpr std::size_t pageSize = static_cast<std::size_t>(Frame::width) * Frame::height;

// Converts a full page and compares each pixel with its palette entry. The three channels of an
// entry run differently, so swapped channels or a wrong index would show.
TEST(SdlFramePixels, EveryPixelTakesItsPaletteColourAndRowsFollowThePitch) {
  std::array<Rgb, 16> palette{};
  for (int i = 0; i < 16; ++i) {
    palette[i] =
        Rgb{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i)};
  }
  std::vector<std::uint8_t> indices(pageSize);
  // Since 640 * 7 is a multiple of 16, the first term alone would make all rows alike and hide a
  // row mix-up. Adding i / 640 shifts each row by one: row 0 starts with colour 0, row 1 with
  // colour 1.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  indices[5] = 0xF3;  // only the low four bits count

  // The pitch counts pixels, not bytes: row y starts at y * 643, which leaves three spare pixels
  // behind each row.
  constexpr int pitch = Frame::width + 3;
  // Converted pixels have 0xFF in their top byte, so this value cannot be mistaken for one.
  const std::uint32_t untouched = 0x12345678;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * Frame::height, untouched);
  ASSERT_TRUE(convertFrame(indices, palette, pixels, pitch));

  for (int y = 0; y < Frame::height; ++y) {
    for (int x = 0; x < Frame::width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * Frame::width + x;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * pitch + x], argbPixel(palette[indices[at] & 15])) << x << "," << y;
    }
    // The gap at the end of each row is left alone.
    ASSERT_EQ(pixels[static_cast<std::size_t>(y) * pitch + Frame::width], untouched);
  }
  EXPECT_EQ(argbPixel(Rgb{0x12, 0x34, 0x56}), 0xFF123456u);
}

// Each refusal is off by one: an index too few, a pixel too few, a pitch shorter than a row, and a
// pitch of 641 whose 350 rows no longer fit into the buffer. The exact fit at the end shows that
// nothing else was the cause.
TEST(SdlFramePixels, RefusesBuffersThatDoNotFit) {
  const std::array<Rgb, 16> palette{};
  std::vector<std::uint8_t> indices(pageSize);
  std::vector<std::uint32_t> pixels(pageSize);
  EXPECT_FALSE(convertFrame(std::span(indices).first(pageSize - 1), palette, pixels, Frame::width));
  EXPECT_FALSE(convertFrame(indices, palette, std::span(pixels).first(pageSize - 1), Frame::width));
  EXPECT_FALSE(convertFrame(indices, palette, pixels, Frame::width - 1));
  EXPECT_FALSE(convertFrame(indices, palette, pixels, Frame::width + 1));
  EXPECT_TRUE(convertFrame(indices, palette, pixels, Frame::width));
}

// The tighter side sets the factor: 2560 x 1440 holds 4 widths but 3 heights, giving 1920 x 1440.
// The factor never falls below 1, so 800 x 400 still gets 640 x 480, taller than the room there
// is.
TEST(SdlPictureLayout, DefaultWindowIsTheLargestWholeMultipleOf640By480) {
  const struct {
    Size usable;
    Size expected;
  } cases[] = {
      {{1920, 1040}, {1280, 960}},  {{1280, 1024}, {1280, 960}},  {{2560, 1400}, {1280, 960}},
      {{2560, 1440}, {1920, 1440}}, {{3840, 2100}, {2560, 1920}}, {{1279, 959}, {640, 480}},
      {{800, 400}, {640, 480}},     {{0, 0}, {640, 480}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(defaultWindowSize(c.usable), c.expected) << c.usable.width << "x" << c.usable.height;
  }
}

// The side that limits is filled and the rest is split into bars: 1080 rows give 1440 columns, and
// (1920 - 1440) / 2 = 240. An output without width gives an empty rectangle.
TEST(SdlPictureLayout, PictureIsTheLargestCentred4By3Rectangle) {
  const struct {
    Size output;
    Rect expected;
  } cases[] = {
      {{1280, 960}, {0, 0, 1280, 960}},      // exact
      {{1920, 1080}, {240, 0, 1440, 1080}},  // bars left and right
      {{1280, 1024}, {0, 32, 1280, 960}},    // bars above and below
      {{1000, 1000}, {0, 125, 1000, 750}},
      {{801, 600}, {0, 0, 800, 600}},  // one spare column: the bar is uneven by one
      {{641, 481}, {0, 0, 641, 481}},  // rounds to the nearest 4:3
      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pictureRect(c.output), c.expected) << c.output.width << "x" << c.output.height;
  }
}

// Each axis is rounded up to its own factor: for 1440 x 1080, 2.25 becomes 3 and 3.09 becomes 4,
// giving 1920 x 1400.
TEST(SdlPictureLayout, ScaledPageIsWholeMultiplesAtLeastThePicture) {
  const struct {
    Size picture;
    Size expected;
  } cases[] = {
      {{640, 480}, {640, 700}}, {{1280, 960}, {1280, 1050}}, {{1440, 1080}, {1920, 1400}},
      {{320, 240}, {640, 350}}, {{641, 350}, {1280, 350}},   {{2560, 1920}, {2560, 2100}},
  };
  for (const auto& c : cases) {
    const Size scaled = scaledPageSize(c.picture);
    EXPECT_EQ(scaled, c.expected) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(scaled.width % Frame::width, 0);
    EXPECT_EQ(scaled.height % Frame::height, 0);
  }
}

TEST(SdlPictureLayout, WindowPointsMapToPagePixelsThroughBarsAndScale) {
  // One page pixel is 2.25 window columns wide and about 3.09 rows high here. Positions are
  // rounded down: x 243 is 3 / 2.25 = 1.33, so column 1. Points in the bars or outside the window
  // go to the nearest edge of the page.
  const Rect picture{240, 0, 1440, 1080};  // a 1920 x 1080 window
  const struct {
    int x, y;
    PagePoint expected;
  } cases[] = {
      {240, 0, {0, 0}},     {1679, 1079, {639, 349}}, {960, 540, {320, 175}}, {0, 500, {0, 162}},
      {1919, -5, {639, 0}}, {243, 3, {1, 0}},         {241, 4, {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pagePointAt(c.x, c.y, picture), c.expected) << c.x << "," << c.y;
  }
  // An empty picture has no scale to divide by and yields the default point.
  EXPECT_EQ(pagePointAt(10, 10, Rect{}), PagePoint{});
}

}  // namespace
}  // namespace host::sdl
