// SPDX-License-Identifier: MIT
// Pixel blocks: the stored layout, the five actions and the refused cases.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/errors.h"
#include "console/screen.h"
#include "support/service_error.h"

namespace console {
namespace {

using testing_support::expectIllegal;

class Sprites : public testing::Test {
 protected:
  Sprites() { screen.setScreenMode(9); }

  // A page with every attribute somewhere: pixel (x, y) = (x * 7 + y * 3) % 16.
  void paintPattern() {
    for (int y = 0; y < Screen::pageHeight; ++y) {
      for (int x = 0; x < Screen::pageWidth; ++x) {
        screen.drawLine({x, y}, {x, y}, (x * 7 + y * 3) % 16);
      }
    }
  }

  std::vector<std::uint8_t> page() const { return {screen.page().begin(), screen.page().end()}; }

  Screen screen;
};

TEST_F(Sprites, GetStoresTheBlockLayout) {
  // Attribute 0b1010 at the first pixel, 0b0101 at the ninth, 0b1111 at the last.
  screen.fillBox({100, 100}, {100, 100}, 10);
  screen.fillBox({108, 100}, {108, 100}, 5);
  screen.fillBox({128, 128}, {128, 128}, 15);
  std::vector<std::uint8_t> buffer(484, 0xEE);
  screen.getSprite({128, 128}, {100, 100}, buffer);

  EXPECT_EQ(buffer[0], 29);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[2], 29);
  EXPECT_EQ(buffer[3], 0);
  // Row 0: plane slices of 4 bytes each, leftmost pixel in bit 7.
  const std::vector<std::uint8_t> row0(buffer.begin() + 4, buffer.begin() + 20);
  EXPECT_EQ(row0, (std::vector<std::uint8_t>{0x00, 0x80, 0, 0,     // plane 0: pixel 8
                                             0x80, 0x00, 0, 0,     // plane 1: pixel 0
                                             0x00, 0x80, 0, 0,     // plane 2: pixel 8
                                             0x80, 0x00, 0, 0}));  // plane 3: pixel 0
  // Last row: pixel 28 is bit 3 of each slice's last byte; bits 2..0 stay 0.
  const std::vector<std::uint8_t> row28(buffer.begin() + 4 + 28 * 16, buffer.begin() + 4 + 29 * 16);
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(row28[plane * 4 + 3], 0x08) << plane;
  // 468 bytes written, the rest of the buffer untouched.
  EXPECT_EQ(buffer[467], 0x08);
  EXPECT_EQ(buffer[468], 0xEE);
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{100, 100}));
}

TEST_F(Sprites, GetThenCopyReproducesTheRectangle) {
  paintPattern();
  std::vector<std::uint8_t> buffer(4 + 13 * 4 * 2);
  screen.getSprite({3, 5}, {15, 17}, buffer);  // 13 x 13
  screen.clearScreen();
  screen.putSprite({200, 100}, buffer, PutAction::Copy);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(screen.pixel(200 + x, 100 + y), ((3 + x) * 7 + (5 + y) * 3) % 16);
  }
  // Nothing outside the block's rectangle.
  EXPECT_EQ(screen.pixel(213, 100), 0);
  EXPECT_EQ(screen.pixel(200, 113), 0);
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{200, 100}));
}

TEST_F(Sprites, ActionsCombineBlockAndScreenPixels) {
  // A 16-pixel block holding attributes 0..15, put over a row of attribute s.
  std::vector<std::uint8_t> block(4 + 4 * 2);
  for (int x = 0; x < 16; ++x) screen.fillBox({x, 0}, {x, 0}, x);
  screen.getSprite({0, 0}, {15, 0}, block);
  struct Case {
    PutAction action;
    std::function<int(int, int)> result;
  };
  const Case cases[] = {
      {PutAction::Or, [](int s, int b) { return s | b; }},
      {PutAction::And, [](int s, int b) { return s & b; }},
      {PutAction::CopyInverted, [](int, int b) { return ~b & 15; }},
      {PutAction::Copy, [](int, int b) { return b; }},
      {PutAction::Xor, [](int s, int b) { return s ^ b; }},
  };
  for (const Case& c : cases) {
    for (const int s : {0, 6, 15}) {
      screen.fillBox({0, 10}, {15, 10}, s);
      screen.putSprite({0, 10}, block, c.action);
      for (int b = 0; b < 16; ++b) {
        EXPECT_EQ(screen.pixel(b, 10), c.result(s, b)) << "action " << static_cast<int>(c.action) << " s " << s;
      }
    }
  }
}

TEST_F(Sprites, TwoXorPutsRestoreThePage) {
  paintPattern();
  std::vector<std::uint8_t> buffer(484);
  screen.getSprite({100, 100}, {128, 128}, buffer);
  const auto before = page();
  screen.putSprite({611, 321}, buffer, PutAction::Xor);
  EXPECT_NE(page(), before);
  screen.putSprite({611, 321}, buffer, PutAction::Xor);
  EXPECT_EQ(page(), before);
}

TEST_F(Sprites, RefusedCasesChangeNothing) {
  std::vector<std::uint8_t> token(484);
  screen.fillBox({100, 100}, {128, 128}, 3);
  screen.getSprite({100, 100}, {128, 128}, token);
  std::vector<std::uint8_t> shortBuffer(467, 0xEE);
  // A header claiming 29 x 29 over only 100 bytes.
  const std::vector<std::uint8_t> truncated(token.begin(), token.begin() + 100);
  const auto before = page();
  const std::vector<std::function<void()>> refused = {
      [&] {
        screen.getSprite({100, 100}, {128, 128}, shortBuffer);
      },
      [&] {
        screen.getSprite({-1, 0}, {5, 5}, token);
      },
      [&] {
        screen.getSprite({630, 340}, {640, 345}, token);
      },
      [&] {
        screen.getSprite({0, 345}, {5, 350}, token);
      },
      [&] {
        screen.putSprite({612, 100}, token, PutAction::Xor);
      },
      [&] {
        screen.putSprite({100, 322}, token, PutAction::Xor);
      },
      [&] {
        screen.putSprite({-1, 0}, token, PutAction::Xor);
      },
      [&] {
        screen.putSprite({0, -1}, token, PutAction::Xor);
      },
      [&] {
        screen.putSprite({0, 0}, truncated, PutAction::Xor);
      },
      [&] {
        screen.putSprite({0, 0}, std::vector<std::uint8_t>{1, 0, 1}, PutAction::Xor);
      },
      [&] {
        screen.putSprite({0, 0}, token, static_cast<PutAction>(5));
      },
  };
  for (const auto& operation : refused) expectIllegal(operation);
  EXPECT_EQ(page(), before);
  EXPECT_EQ(shortBuffer, std::vector<std::uint8_t>(467, 0xEE));
  screen.putSprite({611, 321}, token, PutAction::Xor);  // the last place that fits
}

}  // namespace
}  // namespace console
