// SPDX-License-Identifier: MIT
// The board artwork: the rung positions, the whole board against stored
// pictures for both colours in force, and facts about the drawn board worked
// out by hand from its description (bars, chutes, ladder ends, numbers, the
// tokens in the start area and the die frame).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board_drawing.h"
#include "board_setup.h"
#include "support/png_compare.h"

namespace board {
namespace {

// Also serves for the chute boxes, where the two points are opposite corners in no fixed order.
struct Ends {
  int x1, y1, x2, y2;
};

// Parses "(x,y)-(x,y); (x,y)-(x,y); ..." into end points.
std::vector<Ends> parseSegments(const char* text) {
  std::vector<Ends> segments;
  Ends e{};
  // %n stores how many characters the match took, which moves the text on to the next segment. It
  // does not count towards sscanf's result, so 4 means all four coordinates were read.
  int used = 0;
  // The leading space in the format skips the blank after each semicolon. At the end of the text
  // sscanf gives EOF, which ends the loop; text it cannot match ends it too, without a message, so
  // a mistyped entry shortens the list.
  while (std::sscanf(text, " (%d,%d)-(%d,%d)%n", &e.x1, &e.y1, &e.x2, &e.y2, &used) == 4) {
    segments.push_back(e);
    text += used;
    if (*text == ';') ++text;
  }
  return segments;
}

// The rungs in whole pixels, ladder by ladder, R = 1, 2, ...
const std::array<const char*, 9> rungTable = {
    "(72,272)-(67,262); (84,264)-(79,254); (96,256)-(91,246); (108,248)-(103,238); (120,240)-(115,230); "
    "(132,232)-(127,222); (144,224)-(139,214); (156,216)-(151,206); (168,208)-(163,198)",
    "(270,277)-(265,267); (290,274)-(285,264); (310,271)-(305,261); (330,268)-(325,258); (350,265)-(345,255); "
    "(370,262)-(365,252)",
    "(574,265)-(569,255); (578,250)-(573,240); (582,235)-(577,225); (586,220)-(581,210); (590,205)-(585,195)",
    "(260,77)-(265,67); (270,85)-(275,75); (280,92)-(285,82); (290,99)-(295,89); (300,106)-(305,96); "
    "(310,114)-(315,104); (320,121)-(325,111); (330,128)-(335,118); (340,136)-(345,126); (350,143)-(355,133); "
    "(360,150)-(365,140); (370,158)-(375,148); (380,165)-(385,155); (390,172)-(395,162); (400,180)-(405,170); "
    "(410,187)-(415,177); (420,194)-(425,184); (430,201)-(435,191); (440,209)-(445,199); (450,216)-(455,206)",
    "(270,188)-(280,182); (260,185)-(270,180); (250,182)-(260,178)",
    "(566,130)-(571,124); (552,129)-(557,124); (538,128)-(543,124); (524,128)-(529,123); (510,128)-(515,122); "
    "(496,127)-(501,122); (482,126)-(487,122); (468,126)-(473,121); (454,126)-(459,120)",
    "(580,65)-(592,65); (580,55)-(592,55); (580,45)-(592,45)",
    "(3,65)-(15,65); (3,55)-(15,55); (3,45)-(15,45)",
    "(64,213)-(54,208); (68,206)-(58,201); (72,199)-(62,194); (76,192)-(66,187); (80,185)-(70,180)",
};

// The rails, ladder by ladder.
const std::array<const char*, 9> railTable = {
    "(60,280)-(180,200); (55,270)-(175,190)",   "(250,280)-(395,260); (245,270)-(390,250)",
    "(573,280)-(593,200); (565,270)-(585,190)", "(453,218)-(250,70); (460,210)-(255,60)",
    "(280,190)-(240,180); (290,185)-(250,175)", "(580,130)-(440,125); (585,125)-(445,120)",
    "(580,75)-(580,35); (592,75)-(592,35)",     "(3,75)-(3,35); (15,75)-(15,35)",
    "(62,220)-(82,180); (50,215)-(70,175)",
};

// Ladder 5 shows the rounding. Its first rail runs from (280,190) to (240,180), a quarter pixel of
// y for each pixel of x. At x 270 that gives y 187.5, stored as 188, and at x 250 it gives 182.5,
// stored as 182: both halves go to the even number, where rounding halves up would give 183 for
// the second.
TEST(Rungs, AreWorkedOutInSinglePrecisionAndRoundedHalfToEven) {
  for (std::size_t ladder = 0; ladder < Ladders.size(); ++ladder) {
    const std::vector<Ends> expected = parseSegments(rungTable[ladder]);
    // Must stop the test on a mismatch: the loop below runs to the ladder's own rungCount and
    // would index past the end of a shorter table entry.
    ASSERT_EQ(Ladders[ladder].rungCount, static_cast<int>(expected.size())) << "ladder " << ladder + 1;
    for (int rung = 1; rung <= Ladders[ladder].rungCount; ++rung) {
      const RungPoints points = rungPoints(Ladders[ladder], rung);
      // Rungs are numbered from 1, the table's entries from 0.
      const Ends& e = expected[static_cast<std::size_t>(rung - 1)];
      const Ends actual{points.from.x.value, points.from.y.value, points.to.x.value, points.to.y.value};
      EXPECT_TRUE(actual.x1 == e.x1 && actual.y1 == e.y1 && actual.x2 == e.x2 && actual.y2 == e.y2)
          << "ladder " << ladder + 1 << " rung " << rung << ": (" << actual.x1 << "," << actual.y1 << ")-(" << actual.x2
          << "," << actual.y2 << ")";
    }
  }
}

class Board : public ::testing::Test {
 protected:
  // Built from the source directory the build defines, so the pictures are found whatever
  // directory the test is started in.
  static std::string goldenPath(const std::string& name) {
    return std::string(PERIWOXS_SOURCE_DIR) + "/tests/board/golden/" + name + ".png";
  }
  // GoogleTest makes a new fixture object for each test, so no test sees a board drawn by another.
  fixture::BoardRun run;
};

TEST_F(Board, FirstGameMatchesItsStoredPicture) {
  run.newGame();
  // The comparison returns a description of what differs; an empty text is a match.
  const std::string differences =
      testing_support::compareWithStoredPicture(run.picture(), goldenPath("board_colour15"));
  EXPECT_TRUE(differences.empty()) << differences;
}

TEST_F(Board, LaterGameMatchesItsStoredPicture) {
  run.newGame();
  // The later game follows a first one in the same run, so this picture also shows that nothing of
  // the colour 15 drawing is left behind.
  run.laterGame();
  const std::string differences =
      testing_support::compareWithStoredPicture(run.picture(), goldenPath("board_colour11"));
  EXPECT_TRUE(differences.empty()) << differences;
}

TEST_F(Board, LaterGameIsTheFirstWithItsNumbersAndLaddersInColour11) {
  run.newGame();
  // Copied before the later game is drawn, so the first picture stays available whatever happens
  // to the page.
  const std::vector<std::uint8_t> first(run.screen().page().begin(), run.screen().page().end());
  run.laterGame();
  const auto later = run.screen().page();
  long inForce = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // The page is 640 pixels wide, row after row, so index 1285 is reported as pixel 5, 2.
    ASSERT_EQ(later[i], first[i] == 15 ? 11 : first[i]) << "pixel " << i % 640 << ", " << i / 640;
    inForce += first[i] == 15;
  }
  // Without a pixel of colour 15 in the first picture the loop would pass and prove nothing about
  // the change of colour.
  EXPECT_GT(inForce, 0);
}

// Facts about the drawn board, worked out from its description rather than
// from the drawing code; checked in both colours in force.
class BoardFacts : public Board, public ::testing::WithParamInterface<int> {
 protected:
  // The parameter picks the game as well as the expected colour: 11 goes on to the later game, any
  // other value stays at the first. A new value needs its own case here.
  void SetUp() override {
    run.newGame();
    if (GetParam() == 11) run.laterGame();
  }
  int px(int x, int y) const { return run.screen().pixel(x, y); }
};

// Each bar is two pixels thick. Column 610 lies between the upright bars at 576 and 638, so just
// above and below a level bar it shows the background; columns 0 and 639 belong to upright bars
// and can't be used for that.
TEST_P(BoardFacts, GridBars) {
  for (const int top : {11, 40, 69, 98, 126, 154, 182, 210, 238, 266, 294}) {
    for (const int x : {0, 610, 639}) {
      EXPECT_EQ(px(x, top), 2) << x << ", " << top;
      EXPECT_EQ(px(x, top + 1), 2) << x << ", " << top + 1;
    }
    EXPECT_EQ(px(610, top - 1), 0) << top - 1;
    EXPECT_EQ(px(610, top + 2), 0) << top + 2;
  }
  for (const int left : {0, 64, 128, 192, 256, 320, 384, 448, 512, 576, 638}) {
    // The rows just inside the top bar (11 and 12) and the bottom bar (294 and 295), clear of
    // both.
    for (const int y : {13, 293}) {
      EXPECT_EQ(px(left, y), 2) << left << ", " << y;
      EXPECT_EQ(px(left + 1, y), 2) << left + 1 << ", " << y;
      // The first bar has no pixel to its left on the page, and the last one, at 638 and 639, none
      // to its right.
      if (left > 0) {
        EXPECT_EQ(px(left - 1, y), 0) << left - 1 << ", " << y;
      }
      if (left < 638) {
        EXPECT_EQ(px(left + 2, y), 0) << left + 2 << ", " << y;
      }
    }
    // One row above and one row below the grid: the upright bars must not stick out.
    EXPECT_EQ(px(left, 10), 0) << left;
    EXPECT_EQ(px(left, 296), 0) << left;
  }
}

TEST_P(BoardFacts, ChuteCorners) {
  // clang-format off
  const std::array<Ends, 17> chutes = {{
      {323, 260, 333, 272}, {310, 252, 333, 260}, {580, 170, 590, 245}, {570, 180, 590, 170}, {387, 180, 397, 230},
      {375, 223, 387, 230}, {315, 145, 453, 153}, {210, 117, 40, 124},  {40, 117, 33, 130},   {67, 113, 74, 243},
      {451, 35, 458, 75},   {324, 35, 331, 75},   {131, 35, 138, 75},   {387, 65, 394, 125},  {387, 119, 259, 125},
      {259, 125, 266, 236}, {259, 236, 250, 230},
  }};
  // clang-format on
  for (const Ends& c : chutes) {
    // All four combinations of the coordinates are tried, so an entry may name its corners in
    // either order, as {210, 117, 40, 124} does from right to left.
    for (const auto& [x, y] : {std::pair{c.x1, c.y1}, {c.x2, c.y2}, {c.x1, c.y2}, {c.x2, c.y1}}) {
      EXPECT_EQ(px(x, y), 3) << x << ", " << y;
    }
  }
}

// The ends must show the ladder's colour even where something else passes. The rail end (460,210),
// for example, lies in the row of the grid bar at 210, so the ladder has to show on top of it.
TEST_P(BoardFacts, LadderEndsInTheColourInForce) {
  for (std::size_t ladder = 0; ladder < 9; ++ladder) {
    for (const char* table : {rungTable[ladder], railTable[ladder]}) {
      for (const Ends& e : parseSegments(table)) {
        EXPECT_EQ(px(e.x1, e.y1), GetParam()) << "ladder " << ladder + 1 << " at " << e.x1 << ", " << e.y1;
        EXPECT_EQ(px(e.x2, e.y2), GetParam()) << "ladder " << ladder + 1 << " at " << e.x2 << ", " << e.y2;
      }
    }
  }
}

TEST_P(BoardFacts, NumberGlyphCells) {
  // The 8 x 14 glyphs of "0" and "1", top row first, bit 7 leftmost.
  const std::array<std::uint8_t, 14> zero = {0x00, 0x00, 0x38, 0x6C, 0xC6, 0xC6, 0xD6,
                                             0xD6, 0xC6, 0xC6, 0x6C, 0x38, 0x00, 0x00};
  const std::array<std::uint8_t, 14> one = {0x00, 0x00, 0x18, 0x38, 0x78, 0x18, 0x18,
                                            0x18, 0x18, 0x18, 0x18, 0x7E, 0x00, 0x00};
  struct GlyphCell {
    int row, column;
    const std::array<std::uint8_t, 14>* glyph;
    // Text row 20 starts at y 14 * 19 = 266, exactly where a two-pixel grid bar lies, so the first
    // two glyph rows there are expected in the bar's colour 2.
    int firstGlyphRow;  // rows above it lie under a grid bar
  };
  // clang-format off
  const std::array<GlyphCell, 5> cells = {{
      {2, 6, &one, 0}, {2, 7, &zero, 0}, {2, 8, &zero, 0},  // "100" at the top left
      {20, 78, &one, 2}, {20, 79, &zero, 2},                 // "10" at the bottom right
  }};
  // clang-format on
  for (const GlyphCell& cell : cells) {
    // Text rows and columns count from 1 in cells of 8 x 14 pixels: row 2, column 6 has its corner
    // at (40, 14).
    const int left = 8 * (cell.column - 1);
    const int top = 14 * (cell.row - 1);
    for (int g = 0; g < 14; ++g) {
      for (int b = 0; b < 8; ++b) {
        const bool set = ((*cell.glyph)[g] >> (7 - b)) & 1;
        // Clear bits are checked too and must show background 0, so stray pixels inside a cell
        // fail the test.
        const int expected = g < cell.firstGlyphRow ? 2 : (set ? GetParam() : 0);
        ASSERT_EQ(px(left + b, top + g), expected)
            << "row " << cell.row << " column " << cell.column << " glyph row " << g << " bit " << b;
      }
    }
  }
}

TEST_P(BoardFacts, StartTokensAndDieFrame) {
  // Below the board: only the two figures (token 1 at (20, 300), token 2 at
  // (40, 300)) and the frame bars, clipped at y 349.
  const std::vector<std::tuple<int, int, int, int>> frameBars = {
      {100, 300, 175, 305}, {175, 300, 180, 349}, {100, 345, 175, 349}, {100, 305, 105, 349}};
  // Tells whether a pixel, given relative to the figure's corner, belongs to the figure. The rows
  // are static because this is asked several times for every pixel scanned.
  const auto figure = [](int dx, int dy) {
    // The figure by rows as (x from, x to) runs, relative to its corner.
    // clang-format off
    static const std::vector<std::vector<std::pair<int, int>>> rows = {
        {{6, 12}}, {{13, 13}}, {{14, 14}}, {{3, 15}}, {{9, 9}}, {{9, 9}}, {{9, 9}}, {{9, 9}},
        {{9, 9}}, {{0, 18}}, {{0, 0}, {9, 9}, {18, 18}}, {{0, 0}, {9, 9}, {18, 18}},
        {{0, 0}, {9, 9}, {18, 18}}, {{9, 9}}, {{9, 9}}, {{6, 12}}, {{6, 6}, {12, 12}}, {{6, 6}, {12, 12}},
        {{3, 6}, {12, 15}}, {{3, 3}, {15, 15}}, {{3, 3}, {15, 15}}, {{0, 3}, {15, 18}}};
    // clang-format on
    if (dy < 0 || dy >= static_cast<int>(rows.size())) return false;
    for (const auto& [from, to] : rows[static_cast<std::size_t>(dy)]) {
      if (dx >= from && dx <= to) return true;
    }
    return false;
  };
  long tokenPixels = 0;
  // Row 296 is the first below the bottom grid bar and 349 the last of the page. Every pixel in
  // between is compared, so anything drawn there besides the tokens and the frame fails.
  for (int y = 296; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      int expected = 0;
      for (const auto& [x1, y1, x2, y2] : frameBars) {
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2) expected = 1;
      }
      // Token 1 shares colour 1 with the frame; token 2 has colour 3. The figures are 19 pixels
      // wide, covering x 20 to 38 and 40 to 58, so they overlap neither each other nor the frame
      // at 100.
      if (figure(x - 20, y - 300)) expected = 1;
      if (figure(x - 40, y - 300)) expected = 3;
      tokenPixels += figure(x - 20, y - 300) + figure(x - 40, y - 300);
      ASSERT_EQ(px(x, y), expected) << x << ", " << y;
    }
  }
  // Counts the expected figures, not the drawn ones: the runs above add up to 88 pixels each, so a
  // slip in that table shows here.
  EXPECT_EQ(tokenPixels, 2 * 88);
}

TEST_P(BoardFacts, ShownThroughTheStartUpPalette) {
  // The palette is read from what the host was last handed, so the page has to be presented first.
  run.console.present();
  const std::array<host::Rgb, 16>& palette = run.host.lastPalette;
  // These are the colour numbers the other board tests expect on the page. Background 0 is shown
  // as blue, not black.
  EXPECT_EQ(palette[0], (host::Rgb{0, 0, 170}));
  EXPECT_EQ(palette[1], (host::Rgb{0, 255, 0}));
  EXPECT_EQ(palette[2], (host::Rgb{0, 170, 255}));
  EXPECT_EQ(palette[3], (host::Rgb{255, 85, 85}));
  EXPECT_EQ(palette[11], (host::Rgb{85, 255, 255}));
  EXPECT_EQ(palette[15], (host::Rgb{255, 255, 255}));
}

// Every BoardFacts test runs twice, with 15 on the first game's board and with 11 on the later
// game's.
INSTANTIATE_TEST_SUITE_P(ColourInForce, BoardFacts, ::testing::Values(15, 11));

}  // namespace
}  // namespace board
