// SPDX-License-Identifier: MIT
// Text output on the character screen and the graphics page: the cursor, the
// fit check, line ends, the scrolling window and the colours of written text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/font.h"
#include "console/screen.h"
#include "support/service_error.h"

namespace console {
namespace {

using testing_support::expectIllegal;

// The high byte of a cell is its character code; the low byte is the attribute.
std::uint8_t codeAt(const Screen& screen, int row, int column) {
  return static_cast<std::uint8_t>(screen.cell(row, column) >> 8);
}

// The characters of a row of the character screen.
std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::textColumns; ++column) text += static_cast<char>(codeAt(screen, row, column));
  return text;
}

// Pads a row to the full 80 columns for comparison with rowText. The text may have at most 80
// characters, because the subtraction is unsigned.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Groups row and column so that one EXPECT_EQ checks both; the stream operator below makes a
// failure print them as "row,column".
struct Cursor {
  int row;
  int column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
std::ostream& operator<<(std::ostream& out, const Cursor& c) { return out << c.row << "," << c.column; }

Cursor cursorOf(const Screen& screen) { return {screen.state().cursorRow, screen.state().cursorColumn}; }

TEST(CharacterScreen, StartsBlankWithTheCursorHome) {
  Screen screen;
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(screen, row), padded("")) << row;
  EXPECT_EQ(screen.cell(25, 80), (' ' << 8) | 7);
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
  EXPECT_EQ(screen.state().mode, ScreenMode::characterScreen);
}

TEST(CharacterScreen, WritesWithTheTextAttribute) {
  Screen screen;
  screen.setColor(11, 1);
  // The background goes in the high four bits: 1 * 16 + 11 = 27.
  EXPECT_EQ(screen.state().textAttribute, 27);
  screen.printText("Hi");
  EXPECT_EQ(screen.cell(1, 1), ('H' << 8) | 27);
  EXPECT_EQ(screen.cell(1, 2), ('i' << 8) | 27);
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 3}));
  screen.clearScreen();
  // Clearing fills the cells with blanks in the current attribute, not in the default 7.
  EXPECT_EQ(screen.cell(10, 10), (' ' << 8) | 27);
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
}

TEST(CharacterScreen, SetColorBuildsTheAttributeByte) {
  struct Case {
    std::optional<int> foreground, background;
    int attribute;
  };
  // The cases build on one another, because an omitted argument takes the value left by the row
  // before. In the fifth, 18 is blink plus colour 2, and background 4 stays from the fourth: 0x80
  // + 0x40 + 2 = 0xC2.
  const Case cases[] = {
      {11, 1, 0x1B},
      {27, 1, 0x9B},            // foreground bit 4 blinks
      {3, 15, 0x73},            // background bit 3 is not shown
      {std::nullopt, 4, 0x43},  // an omitted argument keeps its value
      {18, std::nullopt, 0xC2},
      {std::nullopt, std::nullopt, 0xC2},
  };
  Screen screen;
  for (const Case& c : cases) {
    screen.setColor(c.foreground, c.background);
    EXPECT_EQ(screen.state().textAttribute, c.attribute);
  }
  // Each pair puts one argument just outside its range, 0 to 31 for the foreground and 0 to 15 for
  // the background. A -1 does not mean "omitted" here.
  for (const auto& [fg, bg] : std::vector<std::pair<int, int>>{{32, 0}, {0, 16}, {-1, 0}, {0, -1}}) {
    expectIllegal([&, fg = fg, bg = bg] { screen.setColor(fg, bg); });
  }
  // The refused calls must leave the attribute of the last accepted one.
  EXPECT_EQ(screen.state().textAttribute, 0xC2);
}

TEST(CharacterScreen, LocateChecksAndKeepsOmittedArguments) {
  Screen screen;
  screen.locate(5, 7);
  screen.locate(std::nullopt, 9);
  EXPECT_EQ(cursorOf(screen), (Cursor{5, 9}));
  // Row 25 lies below the scrolling window but can still be chosen as the cursor row.
  screen.locate(25, std::nullopt);
  EXPECT_EQ(cursorOf(screen), (Cursor{25, 9}));
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    expectIllegal([&, row = row, column = column] { screen.locate(row, column); });
  }
  EXPECT_EQ(cursorOf(screen), (Cursor{25, 9}));
}

TEST(CharacterScreen, StringFillingRow25ToColumn80NeverScrolls) {
  Screen screen;
  screen.printText("top");
  screen.locate(25, 24);
  // 57 characters from column 24 end exactly at column 80.
  screen.printText(std::string(57, 'x'));
  EXPECT_EQ(rowText(screen, 25), std::string(23, ' ') + std::string(57, 'x'));
  // Column 81 means that the row is full and the move to the next line is still pending. Moving on
  // at once would scroll and lose "top" from row 1.
  EXPECT_EQ(cursorOf(screen), (Cursor{25, 81}));
  EXPECT_EQ(rowText(screen, 1), padded("top"));
}

TEST(CharacterScreen, LineEndsScrollOnlyFromTheWindowBottom) {
  struct Case {
    int row;
    bool scrolls;
  };
  // The window is rows 1 to 24. From row 23 the line end just moves down; from 24 it scrolls; from
  // 25 it scrolls too, and the cursor comes back up to row 24.
  for (const Case c : {Case{23, false}, Case{24, true}, Case{25, true}}) {
    Screen screen;
    for (int row = 1; row <= 25; ++row) {
      // Each row is placed with locate instead of a line end, so the setup itself cannot scroll.
      screen.locate(row, 1);
      screen.printText("row " + std::to_string(row));
    }
    screen.locate(c.row, 10);
    screen.printLine("!");
    EXPECT_EQ(cursorOf(screen), (Cursor{24, 1})) << c.row;
    // Row 25 keeps its place in all three cases; it differs just when the "!" was printed there.
    // "row 25" takes six columns, so column 10 leaves three blanks between.
    EXPECT_EQ(rowText(screen, 25), padded(c.row == 25 ? "row 25   !" : "row 25"));
    if (c.scrolls) {
      EXPECT_EQ(rowText(screen, 1), padded("row 2"));
      // The old row 24 is now row 23, with the "!" if it was printed there.
      EXPECT_EQ(rowText(screen, 23), padded(c.row == 24 ? "row 24   !" : "row 24"));
      EXPECT_EQ(rowText(screen, 24), padded(""));
    } else {
      EXPECT_EQ(rowText(screen, 1), padded("row 1"));
      EXPECT_EQ(rowText(screen, 23), padded("row 23   !"));
    }
  }
}

TEST(CharacterScreen, FitCheckMovesAStringThatWouldBreak) {
  struct Case {
    int column;
    std::size_t length;
    Cursor start;  // where the string's first character lands
  };
  // A string fits when column + length - 1 is at most 80: 61 + 20 - 1 = 80 stays, 70 + 20 - 1 = 89
  // moves. The 300 characters end on row 9, so no scroll shifts the rows being checked.
  const Case cases[] = {
      {70, 20, {6, 1}},                     // does not fit: starts on the next row
      {61, 20, {5, 61}},                    // exactly fits up to column 80
      {1, 20, {5, 1}},   {1, 100, {5, 1}},  // longer than a line, but already at column 1
      {2, 300, {6, 1}},                     // 256 or more never fits
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.locate(5, c.column);
    screen.printText(std::string(c.length, 'a'));
    EXPECT_EQ(codeAt(screen, c.start.row, c.start.column), 'a') << c.column << " " << c.length;
    // A blank just before the start shows that the string did not begin earlier on that row.
    if (c.start.column > 1) {
      EXPECT_EQ(codeAt(screen, c.start.row, c.start.column - 1), ' ');
    }
    // Row 5 must stay empty: a string that does not fit moves as a whole and leaves no part
    // behind.
    if (c.start.row == 6) {
      EXPECT_EQ(rowText(screen, 5), padded("")) << c.column << " " << c.length;
    }
  }
}

TEST(CharacterScreen, LongStringWrapsAtColumn81) {
  Screen screen;
  // From column 1 the string is not moved but broken: 80 characters on row 1 and 5 on row 2.
  screen.printText(std::string(85, 'b'));
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'b'));
  EXPECT_EQ(rowText(screen, 2), padded("bbbbb"));
  EXPECT_EQ(cursorOf(screen), (Cursor{2, 6}));
}

TEST(CharacterScreen, EmptyStringsPrintNothing) {
  Screen screen;
  screen.locate(3, 70);
  // An empty string at column 70 neither moves the cursor nor triggers the fit check, while
  // printLine still adds its line end.
  screen.printText("");
  EXPECT_EQ(cursorOf(screen), (Cursor{3, 70}));
  screen.printLine("");
  EXPECT_EQ(cursorOf(screen), (Cursor{4, 1}));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(screen, row), padded(""));
}

TEST(CharacterScreen, NumbersPrintWithTheirSignPositionAndABlank) {
  Screen screen;
  screen.locate(2, 1);
  screen.printText("[");
  screen.printNumber(5);
  screen.printText("|");
  screen.printNumber(0.5f);
  screen.printText("|");
  screen.printNumber(-3);
  screen.printText("]");
  // A number has a blank or a minus sign in front and a blank behind, and 0.5 loses its leading
  // zero.
  EXPECT_EQ(rowText(screen, 2), padded("[ 5 | .5 |-3 ]"));
  // The blank counts in the fit check: " 1200 " is 6 cells, 5 are left.
  screen.locate(3, 76);
  // Columns 76 to 80 are the five cells left, so the number goes to row 4 as a whole, its leading
  // blank included.
  screen.printNumber(1200);
  EXPECT_EQ(rowText(screen, 3), padded(""));
  EXPECT_EQ(rowText(screen, 4), padded(" 1200 "));
}

TEST(CharacterScreen, WriteCellLeavesCursorAndAttributeAlone) {
  Screen screen;
  screen.locate(4, 4);
  // The last column is chosen on purpose: a direct write there must not start a new line as
  // printing could.
  screen.writeCell(1, 80, 219, 0x1B);
  screen.writeCell(25, 1, 0, 0x0E);
  EXPECT_EQ(screen.cell(1, 80), (219 << 8) | 0x1B);
  // Code 0 is stored as it is, not turned into a blank (32).
  EXPECT_EQ(screen.cell(25, 1), 0x0E);
  EXPECT_EQ(cursorOf(screen), (Cursor{4, 4}));
  EXPECT_EQ(screen.state().textAttribute, 7);
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    expectIllegal([&, row = row, column = column] { screen.writeCell(row, column, 'x', 7); });
  }
}

class GraphicsText : public testing::Test {
 protected:
  GraphicsText() { screen.setScreenMode(9); }

  // Whether the pixels of cell (row, column) show the glyph of `code` in
  // `colour` on attribute 0.
  ::testing::AssertionResult cellShows(int row, int column, std::uint8_t code, int colour) {
    // Compares the unlit pixels as well as the lit ones, so anything left from earlier drawing
    // inside the cell makes the check fail. The first difference is reported with its place in the
    // cell.
    const Glyph8x14& glyph = glyph8x14(code);
    for (int line = 0; line < 14; ++line) {
      for (int x = 0; x < 8; ++x) {
        const int expected = glyphPixel(glyph[line], x) ? colour : 0;
        // Cells count from 1 and are 8 x 14 pixels: cell (24, 10) starts at x = 72, y = 322.
        const int actual = screen.pixel((column - 1) * 8 + x, (row - 1) * 14 + line);
        if (actual != expected) {
          return ::testing::AssertionFailure() << "line " << line << " x " << x << ": " << actual;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  Screen screen;
};

TEST_F(GraphicsText, StartsFromTheGraphicsDefaults) {
  EXPECT_EQ(screen.state().mode, ScreenMode::graphicsPage);
  EXPECT_EQ(screen.state().foreground, 15);
  EXPECT_EQ(screen.state().textColour, 15);
  EXPECT_EQ(screen.state().drawColour, 15);
  // The middle of the 640 x 350 page.
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{320, 175}));
  EXPECT_EQ(screen.state().palette,
            (std::array<std::uint8_t, 16>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}));
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
}

TEST_F(GraphicsText, PrintedCharactersRewriteTheirWholeCell) {
  // Colour 9 is a background that neither the text nor a cleared cell produces, so each pixel
  // shows whether it was rewritten.
  screen.fillBox({0, 322}, {639, 349}, 9);  // a die face under rows 24 and 25
  screen.setColor(3);
  screen.locate(24, 10);
  screen.printText("  *  ");
  for (int column = 10; column <= 14; ++column) {
    // The blanks are checked too: they must paint their cells with 0 and not let the 9 show
    // through.
    EXPECT_TRUE(cellShows(24, column, column == 12 ? '*' : ' ', 3)) << column;
  }
  // x = 71 is the last pixel of column 9, and x = 112 below is the first of column 15.
  EXPECT_EQ(screen.pixel(9 * 8 - 1, 330), 9);  // the cell before
  EXPECT_EQ(screen.pixel(14 * 8, 330), 9);     // the cell after
  EXPECT_EQ(screen.pixel(100, 336), 9);        // row 25 below
  EXPECT_EQ(cursorOf(screen), (Cursor{24, 15}));
}

TEST_F(GraphicsText, ScrollMovesTheWindowPixelsAndKeepsRow25) {
  screen.fillBox({5, 14}, {5, 27}, 4);      // a line in text row 2
  screen.fillBox({0, 322}, {639, 335}, 6);  // text row 24
  screen.fillBox({0, 336}, {639, 349}, 7);  // text row 25
  screen.locate(25, 1);
  // The line end at row 25 moves the window up by one text row, 14 pixels. The mark at y 14 to 27
  // must land on y 0 to 13.
  screen.printLine("");
  EXPECT_EQ(cursorOf(screen), (Cursor{24, 1}));
  EXPECT_EQ(screen.pixel(5, 0), 4);
  EXPECT_EQ(screen.pixel(5, 13), 4);
  EXPECT_EQ(screen.pixel(5, 14), 0);
  EXPECT_EQ(screen.pixel(100, 308), 6);  // row 24 moved to row 23
  EXPECT_EQ(screen.pixel(100, 321), 6);
  // The freed row 24 is cleared to attribute 0, while row 25 below keeps its pixels.
  for (int y = 322; y <= 335; ++y) EXPECT_EQ(screen.pixel(100, y), 0) << y;
  for (int y = 336; y <= 349; ++y) EXPECT_EQ(screen.pixel(100, y), 7) << y;
}

TEST_F(GraphicsText, SetColorChangesLinesTextAndTheBackgroundEntry) {
  // On the graphics page the background is palette entry 0, so changing it recolours what is shown
  // without touching a pixel.
  screen.setColor(3, 1);
  EXPECT_EQ(screen.state().foreground, 3);
  EXPECT_EQ(screen.state().textColour, 3);
  EXPECT_EQ(screen.state().palette[0], 1);
  // With no colour given, the line takes the foreground.
  screen.drawLine({0, 0}, {3, 0});
  EXPECT_EQ(screen.pixel(2, 0), 3);
  screen.setColor(std::nullopt, 2);
  EXPECT_EQ(screen.state().foreground, 3);
  EXPECT_EQ(screen.state().palette[0], 2);
  // The ranges differ from the character screen: the foreground is an attribute from 0 to 15, the
  // background a colour value from 0 to 63.
  for (const auto& [fg, bg] : std::vector<std::pair<int, int>>{{16, 0}, {0, 64}, {-1, 0}, {0, -1}}) {
    expectIllegal([&, fg = fg, bg = bg] { screen.setColor(fg, bg); });
  }
  EXPECT_EQ(screen.state().foreground, 3);
  EXPECT_EQ(screen.state().palette[0], 2);
}

TEST_F(GraphicsText, SetPaletteChecksItsArgumentsAndMinusOneKeeps) {
  // -1 is accepted and keeps the entry; -2 in the list below is refused.
  screen.setPalette(2, -1);
  EXPECT_EQ(screen.state().palette[2], 2);
  screen.setPalette(15, 0);
  EXPECT_EQ(screen.state().palette[15], 0);
  for (const auto& [attribute, colour] : std::vector<std::pair<int, int>>{{16, 0}, {-1, 0}, {0, 64}, {0, -2}}) {
    expectIllegal([&, attribute = attribute, colour = colour] { screen.setPalette(attribute, colour); });
  }
}

TEST_F(GraphicsText, SecondModeSwitchChangesNothing) {
  // Pixels, palette and cursor are all moved off their defaults first, so a reset by the second
  // switch would show in at least one of them.
  screen.fillBox({0, 0}, {10, 10}, 5);
  screen.setPalette(5, 33);
  screen.locate(10, 10);
  screen.setScreenMode(9);
  EXPECT_EQ(screen.pixel(10, 10), 5);
  EXPECT_EQ(screen.state().palette[5], 33);
  EXPECT_EQ(cursorOf(screen), (Cursor{10, 10}));
  for (const int mode : {0, 1, 2, 7, 8, 10, 12, -9}) expectIllegal([&] { screen.setScreenMode(mode); });
}

TEST_F(GraphicsText, ClearScreenResetsPageCursorAndPen) {
  screen.setColor(11);
  // Leaves the current point at (600, 300) and the draw colour at 4, so that both resets below can
  // be seen.
  screen.drawLine({1, 1}, {600, 300}, 4);
  screen.state().pen = MacroPen{12, true, true};
  screen.locate(20, 20);
  screen.clearScreen();
  for (const std::uint8_t attribute : screen.page()) ASSERT_EQ(attribute, 0);
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
  EXPECT_EQ(screen.state().currentPoint, (PixelPoint{320, 175}));
  // The draw colour goes back to the foreground set above, not to the default 15 or the last
  // line's 4.
  EXPECT_EQ(screen.state().drawColour, 11);
  EXPECT_EQ(screen.state().pen.scale, 0);
  EXPECT_FALSE(screen.state().pen.skipDraw);
  EXPECT_FALSE(screen.state().pen.stayPut);
}

}  // namespace
}  // namespace console
