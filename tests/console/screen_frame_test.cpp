// The picture handed to the host: the page through its palette, or the
// character screen drawn with the 8 x 14 glyphs; and when it has changed.
#include <gtest/gtest.h>

#include <bit>
#include <utility>

#include "console/font.h"
#include "console/screen.h"

namespace console {
namespace {

TEST(EgaColour, SixBitValuesGiveTheirShades) {
  const std::pair<int, host::Rgb> cases[] = {
      {0, {0, 0, 0}},    {1, {0, 0, 170}},    {18, {0, 255, 0}},    {11, {0, 170, 255}},
      {60, {255, 85, 85}}, {20, {170, 85, 0}}, {7, {170, 170, 170}}, {56, {85, 85, 85}},
      {63, {255, 255, 255}},
  };
  for (const auto& [value, rgb] : cases) EXPECT_EQ(egaColour(value), rgb) << value;
}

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
  screen.writeCell(25, 80, 219, 0xCA);  // blink shown steady: background 4
  const host::Frame frame = screen.frame();

  ASSERT_EQ(frame.indices.size(), 640u * 350u);
  EXPECT_EQ(frame.palette, defaultShades());
  const std::span<const std::uint16_t> cells = screen.textCells();
  ASSERT_EQ(cells.size(), 80u * 25u);
  EXPECT_EQ(cells[0], ('A' << 8) | 0x1E);
  EXPECT_EQ(cells[24 * 80 + 79], (219 << 8) | 0xCA);

  auto at = [&frame](int x, int y) { return frame.indices[static_cast<std::size_t>(y) * 640 + x]; };
  const Glyph8x14& a = glyph8x14('A');
  for (int line = 0; line < 14; ++line) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(at(x, line), glyphPixel(a[line], x) ? 14 : 1) << line << " " << x;
  }
  for (int line = 0; line < 14; ++line) {
    for (int x = 16; x < 24; ++x) ASSERT_EQ(at(x, 14 + line), 7);
  }
  EXPECT_EQ(at(632, 336), 10);  // the full block in its foreground
  EXPECT_EQ(at(639, 349), 10);
  EXPECT_EQ(at(100, 100), 0);   // untouched blanks: light grey on black
}

TEST(CharacterScreenFrame, RedrawsOnlyWhatChanged) {
  Screen screen;
  EXPECT_TRUE(screen.changed());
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
  for (const std::uint8_t bits : x) expected += std::popcount(bits);
  EXPECT_EQ(lit, expected);
  // A scroll moves the drawn character up and out of the picture.
  screen.locate(24, 1);
  screen.printLine("");
  frame = screen.frame();
  for (int pixel = 0; pixel < 640 * 14; ++pixel) ASSERT_EQ(frame.indices[static_cast<std::size_t>(pixel)], 0);
}

TEST(GraphicsPageFrame, IsThePageThroughItsPalette) {
  Screen screen;
  screen.setScreenMode(9);
  screen.setPalette(0, 1);
  screen.setPalette(3, 60);
  screen.fillBox({0, 0}, {3, 3}, 3);
  screen.locate(5, 5);
  screen.printText(" ");
  const host::Frame frame = screen.frame();
  EXPECT_EQ(frame.indices.data(), screen.page().data());
  EXPECT_EQ(frame.indices.size(), 640u * 350u);
  EXPECT_TRUE(screen.textCells().empty());
  EXPECT_EQ(frame.palette[0], (host::Rgb{0, 0, 170}));  // cleared page and printed blanks show blue
  EXPECT_EQ(frame.palette[3], (host::Rgb{255, 85, 85}));
  EXPECT_EQ(frame.palette[15], (host::Rgb{255, 255, 255}));
  EXPECT_EQ(frame.indices[0], 3);
  EXPECT_EQ(frame.indices[static_cast<std::size_t>(4 * 14 + 3) * 640 + 4 * 8 + 3], 0);
  EXPECT_FALSE(screen.changed());
  screen.setPalette(5, 5);
  EXPECT_TRUE(screen.changed());
  screen.frame();
  screen.drawLine({0, 0}, {0, 0}, 1);
  EXPECT_TRUE(screen.changed());
}

}  // namespace
}  // namespace console
