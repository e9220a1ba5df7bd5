// SPDX-License-Identifier: MIT
// The display: the 80 x 25 character screen, the 640 x 350 graphics page with
// its 16-entry palette over the 64 EGA colours, and the shared display state.
//
// All operations run on the program's thread and complete before they return.
// Errors throw ServiceError ("Illegal function call"). The Screen turns itself
// into a host::Frame on request; it never talks to the host.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/text.h"
#include "host/host.h"

namespace console {

enum class ScreenMode { characterScreen, graphicsPage };

// A pixel position as the drawing primitives take it. Built from whole
// numbers, or from single-precision values rounded to the nearest whole
// number, halves to the even one (187.5 -> 188, 182.5 -> 182). Both
// conversions are implicit on purpose: callers write points as {x, y} from
// whichever kind of number they hold.
struct Coord {
  int value = 0;
  constexpr Coord(int v) : value(v) {}
  Coord(float v);
};

struct Point {
  Coord x;
  Coord y;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

enum class PutAction : int { Or = 0, And = 1, CopyInverted = 2, Copy = 3, Xor = 4 };

// The pen of the graphics macro language.
struct MacroPen {
  int scale = 0;          // 0 (no scaling) or 1..255: steps times scale / 4
  bool skipDraw = false;  // B: the next move does not draw
  bool stayPut = false;   // N: the next move does not move the pen
};

struct DisplayState {
  ScreenMode mode = ScreenMode::characterScreen;
  int columns = 80;
  int rows = 25;
  int windowTop = 1;
  int windowBottom = 24;
  int cursorRow = 1;                       // 1..25
  int cursorColumn = 1;                    // 1..81; 81: the line is full
  int textAttribute = 7;                   // character screen
  int foreground = 15;                     // graphics page: default drawing colour
  int textColour = 15;                     // graphics page: colour of written characters
  std::array<std::uint8_t, 16> palette{};  // graphics page: colour values 0..63
  PixelPoint currentPoint{320, 175};
  int drawColour = 15;
  std::uint16_t lineStyle = 0xFFFF;
  MacroPen pen;
};

class Screen {
 public:
  static constexpr int pageWidth = 640;
  static constexpr int pageHeight = 350;
  static constexpr int textColumns = 80;
  static constexpr int textRows = 25;

  Screen();

  const DisplayState& state() const { return state_; }
  DisplayState& state() { return state_; }

  // --- screen, colours and text output ---
  void setScreenMode(int mode);
  void setColor(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void setPalette(int attribute, std::int32_t colour);
  void clearScreen();
  void locate(std::optional<int> row, std::optional<int> column);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printNumber(float value);
  // Writes one cell of the character screen directly: the cursor, the text
  // attribute and scrolling are untouched (the title lettering).
  void writeCell(int row, int column, std::uint8_t code, std::uint8_t attribute);

  // --- lines, boxes and pixel blocks (graphics page only) ---
  // colour: 0..15, above 15 drawn as 15, -1 for the current foreground.
  void drawLine(Point from, Point to, int colour = -1, std::uint16_t style = 0xFFFF);
  void drawLineFromCurrent(Point to, int colour = -1, std::uint16_t style = 0xFFFF);
  void drawBox(Point corner1, Point corner2, int colour = -1, std::uint16_t style = 0xFFFF);
  void fillBox(Point corner1, Point corner2, int colour = -1);
  // The shape-coded form of the three: 0 line, 1 outline, 2 filled; others fail.
  void drawShape(int shape, Point from, Point to, int colour = -1, std::uint16_t style = 0xFFFF);
  void getSprite(Point corner1, Point corner2, std::span<std::uint8_t> buffer);
  void putSprite(Point at, std::span<const std::uint8_t> buffer, PutAction action);

  // The macro language's strokes: a clipped, rasterised segment in drawColour,
  // without touching currentPoint.
  void strokeSegment(PixelPoint from, PixelPoint to);

  // --- reading back ---
  std::uint8_t pixel(int x, int y) const;         // attribute 0..15
  std::uint16_t cell(int row, int column) const;  // (code << 8) | attribute
  std::span<const std::uint8_t> page() const { return page_; }

  // The picture of the active screen: the page through its palette, or the
  // character screen drawn with the 8 x 14 glyphs.
  host::Frame frame();
  // The character screen's 80 * 25 cells, row by row, each
  // (code << 8) | attribute, for text snapshots; empty while the graphics
  // page is shown.
  std::span<const std::uint16_t> textCells() const;
  // True when something was drawn since the last frame().
  bool changed() const { return changed_; }
  // The part of the picture drawn on since the last frame(); frame() hands
  // it over as Frame::changed.
  const host::PageRegion& changedRegion() const { return changedRegion_; }

 private:
  // Every page operation fails while the character screen is active.
  void requireGraphicsPage() const;
  // The attribute a drawing colour argument draws with (-1: the foreground).
  std::uint8_t drawingColour(int colour) const;
  // Clips and rasterises one segment, reading `pattern` one bit per pixel
  // (bit 15 first, rotating) so a style runs on from segment to segment.
  void drawSegment(PixelPoint from, PixelPoint to, std::uint8_t colour, std::uint16_t& pattern);
  void resetPen();

  // Text output.
  void printCharacter(std::uint8_t code);
  void drawCharacter(int row, int column, std::uint8_t code);
  void lineEnd();
  void scrollWindow();
  void blankTextRow(int row);
  void storeCell(int row, int column, std::uint16_t value);

  // The character screen as pixels, redrawn cell by cell where it changed.
  void renderCharacterScreen();

  // Something was drawn on these pixels.
  void markChanged(host::PageRect area) {
    changedRegion_.add(area);
    changed_ = true;
  }
  void markCellChanged(int row, int column);  // 1-based text cell
  void markAllChanged() {
    changedRegion_.addWholePage();
    changed_ = true;
  }

  DisplayState state_;
  std::vector<std::uint8_t> page_;        // 640 * 350 attributes
  std::vector<std::uint16_t> cells_;      // 80 * 25 character-screen cells
  std::vector<std::uint8_t> rendered_;    // character screen drawn as pixels
  std::vector<std::uint8_t> staleCells_;  // 1 where a cell differs from rendered_
  bool anyCellStale_ = true;
  bool changed_ = true;
  host::PageRegion changedRegion_ = host::PageRegion::wholePage();
  // What the last frame showed: a different screen or palette changes every pixel.
  std::optional<ScreenMode> frameMode_;
  std::array<host::Rgb, 16> framePalette_{};
};

// The colour a 6-bit EGA colour value shows: bits 0, 1, 2 add 170 to blue,
// green, red; bits 3, 4, 5 add 85.
host::Rgb egaColour(int value);

}  // namespace console
