// SPDX-License-Identifier: MIT
// The picture handed to the host: the page through its palette, or the
// character screen drawn with the 8 x 14 glyphs; and when it has changed.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/font.h"
#include "console/screen.h"

namespace console {
namespace {

// Bits 0 to 2 add 170 to blue, green and red, and bits 3 to 5 add 85 to the same three. For
// example 20 is bits 2 and 4: red 170 and green 85, which is brown.
TEST(EgaColour, SixBitValuesGiveTheirShades) {
  // clang-format off
  const std::pair<int, host::Rgb> cases[] = {
      {0, {0, 0, 0}},    {1, {0, 0, 170}},    {18, {0, 255, 0}},    {11, {0, 170, 255}},
      {60, {255, 85, 85}}, {20, {170, 85, 0}}, {7, {170, 170, 170}}, {56, {85, 85, 85}},
      {63, {255, 255, 255}},
  };
  // clang-format on
  for (const auto& [value, rgb] : cases) EXPECT_EQ(egaColour(value), rgb) << value;
}

// The default palette is spelled out here instead of being read from the screen, so a wrong
// default there makes the comparison fail. Attribute 6 maps to 20, and attributes 8 to 15 map to
// 56 to 63.
std::array<host::Rgb, 16> defaultShades() {
  std::array<host::Rgb, 16> shades{};
  const int values[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) shades[static_cast<std::size_t>(i)] = egaColour(values[i]);
  return shades;
}

TEST(CharacterScreenFrame, DrawsCellsWithForegroundAndBackground) {
  Screen screen;
  screen.writeCell(1, 1, 'A', 0x1E);    // yellow on blue
  screen.writeCell(2, 3, 0, 0x70);      // code 0 shows blank: all background
  // 0xCA splits into bit 7 for blink, 4 in bits 6 to 4 for the background and 10 in the low four
  // bits for the foreground.
  screen.writeCell(25, 80, 219, 0xCA);  // blink shown steady: background 4
  const host::Frame frame = screen.frame();

  ASSERT_EQ(frame.indices.size(), 640u * 350u);
  EXPECT_EQ(frame.palette, defaultShades());
  const std::span<const std::uint16_t> cells = screen.textCells();
  ASSERT_EQ(cells.size(), 80u * 25u);
  // A cell keeps the character code in its high byte and the attribute in its low byte. Row and
  // column count from 1, so (25, 80) is at index 24 * 80 + 79.
  EXPECT_EQ(cells[0], ('A' << 8) | 0x1E);
  EXPECT_EQ(cells[24 * 80 + 79], (219 << 8) | 0xCA);

  // The frame holds one attribute per pixel, row after row, 640 to a row.
  auto at = [&frame](int x, int y) { return frame.indices[static_cast<std::size_t>(y) * 640 + x]; };
  const Glyph8x14& a = glyph8x14('A');
  for (int line = 0; line < 14; ++line) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(at(x, line), glyphPixel(a[line], x) ? 14 : 1) << line << " " << x;
  }
  for (int line = 0; line < 14; ++line) {
    // Cell (2, 3) covers x 16 to 23 and y 14 to 27.
    for (int x = 16; x < 24; ++x) ASSERT_EQ(at(x, 14 + line), 7);
  }
  EXPECT_EQ(at(632, 336), 10);  // the full block in its foreground
  EXPECT_EQ(at(639, 349), 10);
  EXPECT_EQ(at(100, 100), 0);  // untouched blanks: light grey on black
}

TEST(CharacterScreenFrame, RedrawsOnlyWhatChanged) {
  Screen screen;
  EXPECT_TRUE(screen.changed());
  // Taking a frame is what clears the changed flag, so each later check sees just the calls made
  // since.
  screen.frame();
  EXPECT_FALSE(screen.changed());
  screen.printText("x");
  EXPECT_TRUE(screen.changed());
  host::Frame frame = screen.frame();
  EXPECT_FALSE(screen.changed());
  const Glyph8x14& x = glyph8x14('x');
  int lit = 0;
  for (int line = 0; line < 14; ++line) {
    for (int column = 0; column < 8; ++column) lit += frame.indices[static_cast<std::size_t>(line) * 640 + column] == 7;
  }
  int expected = 0;
  // Each glyph line is one byte with a bit per pixel, so its set bits must equal the lit pixels
  // counted above.
  for (const std::uint8_t bits : x) expected += std::popcount(bits);
  EXPECT_EQ(lit, expected);
  // A scroll moves the drawn character up and out of the picture.
  screen.locate(24, 1);
  // Even an empty line printed at row 24 ends with a line end, which scrolls. The blank row 2 then
  // replaces the row that held the x.
  screen.printLine("");
  frame = screen.frame();
  for (int pixel = 0; pixel < 640 * 14; ++pixel) ASSERT_EQ(frame.indices[static_cast<std::size_t>(pixel)], 0);
}

TEST(GraphicsPageFrame, IsThePageThroughItsPalette) {
  Screen screen;
  screen.setScreenMode(9);
  // A palette change alters shades and not pixels: the page keeps attribute 0, which now shows as
  // blue.
  screen.setPalette(0, 1);
  screen.setPalette(3, 60);
  screen.fillBox({0, 0}, {3, 3}, 3);
  screen.locate(5, 5);
  screen.printText(" ");
  const host::Frame frame = screen.frame();
  // The frame points at the page's own pixels, so later drawing shows through a frame already
  // taken.
  EXPECT_EQ(frame.indices.data(), screen.page().data());
  EXPECT_EQ(frame.indices.size(), 640u * 350u);
  EXPECT_TRUE(screen.textCells().empty());
  EXPECT_EQ(frame.palette[0], (host::Rgb{0, 0, 170}));  // cleared page and printed blanks show blue
  EXPECT_EQ(frame.palette[3], (host::Rgb{255, 85, 85}));
  EXPECT_EQ(frame.palette[15], (host::Rgb{255, 255, 255}));
  EXPECT_EQ(frame.indices[0], 3);
  // This is pixel (35, 59), inside the printed blank at cell (5, 5).
  EXPECT_EQ(frame.indices[static_cast<std::size_t>(4 * 14 + 3) * 640 + 4 * 8 + 3], 0);
  EXPECT_FALSE(screen.changed());
  // Attribute 5 has the value 5 by default, so setting an entry to the value it already holds
  // still counts as a change.
  screen.setPalette(5, 5);
  EXPECT_TRUE(screen.changed());
  // Clears the flag again, so the next check depends on the line alone.
  screen.frame();
  screen.drawLine({0, 0}, {0, 0}, 1);
  EXPECT_TRUE(screen.changed());
}

// Every pixel that differs from the frame before lies in the frame's changed
// region, and a local drawing gives a local region.
TEST(FrameChangedRegion, CoversEveryChangedPixelAndNoMoreThanTheDrawing) {
  // A 10 x 5 block needs two bytes per plane and row: 4 + 5 * 4 * 2 = 44 bytes. It comes from a
  // separate screen, so the screens under test stay untouched.
  const std::vector<std::uint8_t> sprite = [] {
    Screen source;
    source.setScreenMode(9);
    source.fillBox({0, 0}, {9, 4}, 12);
    std::vector<std::uint8_t> block(4 + 5 * 4 * 2);
    source.getSprite({0, 0}, {9, 4}, block);
    return block;
  }();
  // Each region is worked out from the call. The die face starts at row 24, column 16, so x = 15 *
  // 8 = 120 and y = 23 * 14 = 322, and its five characters are 40 pixels wide. The scroll covers
  // rows 1 to 24, which is 336 lines.
  const struct {
    std::string what;
    std::function<void(Screen&)> draw;
    bool whole;
    host::PageRect within;  // when not whole: the region lies inside this
    // clang-format off
  } cases[] = {
      {"a die face", [](Screen& s) { s.locate(24, 16); s.printText("*   *"); }, false, {120, 322, 40, 14}},
      {"a filled box", [](Screen& s) { s.fillBox({100, 50}, {90, 60}, 4); }, false, {90, 50, 11, 11}},
      {"a box off the edge", [](Screen& s) { s.fillBox({630, 340}, {700, 400}, 4); }, false, {630, 340, 10, 10}},
      {"a line", [](Screen& s) { s.drawLine({10, 200}, {50, 190}, 2); }, false, {10, 190, 41, 11}},
      {"a styled outline", [](Screen& s) { s.drawBox({300, 20}, {310, 40}, 9, 0xF0F0); }, false, {300, 20, 11, 21}},
      {"a block", [&sprite](Screen& s) { s.putSprite({200, 100}, sprite, PutAction::Xor); }, false, {200, 100, 10, 5}},
      {"a scroll", [](Screen& s) { s.locate(24, 1); s.printLine("x"); }, false, {0, 0, 640, 336}},
      {"a palette change", [](Screen& s) { s.setPalette(0, 1); }, true, {}},
      {"a cleared page", [](Screen& s) { s.clearScreen(); }, true, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    Screen screen;
    screen.setScreenMode(9);
    // Fills the page with crossing lines in colours 1 to 15, so that a scroll or an xor changes
    // real content.
    for (int i = 0; i < 40; ++i) screen.drawLine({i * 16, 0}, {639 - i * 16, 349}, i % 15 + 1);
    screen.frame();
    // This has to be a copy: the frame reads the page itself, and comparing it with the live page
    // would find no difference.
    const std::vector<std::uint8_t> before(screen.page().begin(), screen.page().end());
    c.draw(screen);
    const host::Frame frame = screen.frame();
    EXPECT_EQ(frame.changed.whole(), c.whole) << c.what;
    if (!c.whole) {
      const host::PageRect bounds = frame.changed.bounds();
      // Joining the two rectangles gives back the allowed one just when the bounds lie inside it.
      EXPECT_EQ(host::unite(bounds, c.within), c.within) << c.what;
    }
    int differing = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * 640 + x;
        if (before[at] == frame.indices[at]) continue;
        ++differing;
        bool inside = false;
        for (const host::PageRect& r : frame.changed.rects()) {
          inside = inside || (x >= r.x && x < r.right() && y >= r.y && y < r.bottom());
        }
        ASSERT_TRUE(inside) << c.what << ": pixel " << x << "," << y << " changed outside the region";
      }
    }
    // Without this a case that drew nothing would pass the loop above. Whole-page cases are exempt
    // because a palette change alters no pixel value.
    if (!c.whole) {
      EXPECT_GT(differing, 0) << c.what;
    }
    // Nothing more drawn: the next frame changes nothing.
    EXPECT_TRUE(screen.frame().changed.empty()) << c.what;
  }
}

TEST(FrameChangedRegion, CharacterCellsAndScreenSwitches) {
  Screen screen;
  EXPECT_TRUE(screen.frame().changed.whole());  // the first frame
  screen.writeCell(3, 10, 'A', 0x1E);
  screen.writeCell(3, 11, 'B', 0x1E);
  host::Frame frame = screen.frame();
  ASSERT_EQ(frame.changed.rects().size(), 1u);
  // The two neighbouring cells come back as one rectangle: x = 9 * 8, y = 2 * 14, two cells wide.
  EXPECT_EQ(frame.changed.rects()[0], (host::PageRect{72, 28, 16, 14}));
  screen.writeCell(3, 11, 'B', 0x1E);  // the same cell again: nothing to show
  EXPECT_TRUE(screen.frame().changed.empty());
  screen.setScreenMode(9);
  EXPECT_TRUE(screen.frame().changed.whole());
}

}  // namespace
}  // namespace console
