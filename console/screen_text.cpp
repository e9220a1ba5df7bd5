// SPDX-License-Identifier: MIT
// Text output on both screens: the cursor, writing strings and numbers, line
// ends and the scrolling text window.
#include <algorithm>
#include <cstring>

#include "console/errors.h"
#include "console/font.h"
#include "console/print_form.h"
#include "console/screen.h"

namespace console {

namespace {

// The largest column locate() accepts.
constexpr int lastColumn = Screen::textColumns;    // 80
// A full line is remembered as column 81 and not wrapped at once, so the line end happens only
// when more text follows.
constexpr int fullLine = Screen::textColumns + 1;  // cursorColumn of a full line
// Strings this long never count as fitting on the rest of a line.
constexpr std::size_t neverFits = 256;

}  // namespace

// Both values are checked before either is stored, so a bad column does not leave the row moved.
// Row 25 is allowed although it normally lies below the scrolling window.
void Screen::locate(std::optional<int> row, std::optional<int> column) {
  if (row && (*row < 1 || *row > textRows)) fail(message::illegalFunctionCall);
  if (column && (*column < 1 || *column > lastColumn)) fail(message::illegalFunctionCall);
  if (row) state_.cursorRow = *row;
  if (column) state_.cursorColumn = *column;
}

// Text that does not fit on the rest of the line starts on a new one instead of being split. At
// column 75 there is room for 6 characters: 6 stay, 7 move down. From column 1 a text of 100
// characters fills 80 columns and wraps the other 20.
void Screen::printText(std::string_view text) {
  // The cursor may have been set through state(); keep it on the screen.
  state_.cursorRow = std::clamp(state_.cursorRow, 1, textRows);
  state_.cursorColumn = std::clamp(state_.cursorColumn, 1, fullLine);
  if (text.empty()) return;
  const auto room = static_cast<std::size_t>(fullLine - state_.cursorColumn);
  const bool fits = text.size() < neverFits && text.size() <= room;
  if (!fits && state_.cursorColumn != 1) lineEnd();
  // The cast keeps codes from 128 up positive where char is signed.
  for (const char character : text) printCharacter(static_cast<std::uint8_t>(character));
}

// A text of exactly 80 characters from column 1 leaves the cursor at 81, so this gives one line
// end and no empty line after it.
void Screen::printLine(std::string_view text) {
  printText(text);
  lineEnd();
}

// Number and trailing space go out as one string, so the space counts when deciding whether the
// number fits on the line.
void Screen::printNumber(float value) { printText(printForm(value) + " "); }

// Wraps before drawing, not after, so filling the last column of the bottom row does not scroll
// until another character arrives.
void Screen::printCharacter(std::uint8_t code) {
  if (state_.cursorColumn >= fullLine) lineEnd();
  drawCharacter(state_.cursorRow, state_.cursorColumn, code);
  ++state_.cursorColumn;
}

// Checks the position here because storeCell() indexes without any check.
void Screen::writeCell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  if (row < 1 || row > textRows || column < 1 || column > textColumns) fail(message::illegalFunctionCall);
  storeCell(row, column, static_cast<std::uint16_t>((code << 8) | attribute));
}

// Writing the value a cell already holds marks nothing, so reprinting the same text costs no
// redraw.
void Screen::storeCell(int row, int column, std::uint16_t value) {
  const std::size_t index = static_cast<std::size_t>(row - 1) * textColumns + (column - 1);
  if (cells_[index] == value) return;
  cells_[index] = value;
  staleCells_[index] = 1;
  anyCellStale_ = true;
  markCellChanged(row, column);
}

// Expects a row of 1..25 and a column of 1..80, which printText() and printCharacter() ensure; the
// page offsets are not checked.
void Screen::drawCharacter(int row, int column, std::uint8_t code) {
  if (state_.mode == ScreenMode::characterScreen) {
    storeCell(row, column, static_cast<std::uint16_t>((code << 8) | (state_.textAttribute & 0xFF)));
    return;
  }
  // On the page a character rewrites its whole cell: glyph in textColour,
  // everything else attribute 0.
  const auto colour = static_cast<std::uint8_t>(state_.textColour & 0x0F);
  const Glyph8x14& glyph = glyph8x14(code);
  const int left = (column - 1) * glyphWidth;
  const int top = (row - 1) * tallGlyphHeight;
  for (int line = 0; line < tallGlyphHeight; ++line) {
    std::uint8_t* out = &page_[static_cast<std::size_t>(top + line) * pageWidth + left];
    const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
    for (int x = 0; x < glyphWidth; ++x) out[x] = glyphPixel(bits, x) ? colour : std::uint8_t{0};
  }
  markCellChanged(row, column);
}

// With the window bottom at 24, a line end on row 10 goes to row 11, while on row 24 or 25 the
// window scrolls and the cursor ends on row 24.
void Screen::lineEnd() {
  state_.cursorColumn = 1;
  const int bottom = std::clamp(state_.windowBottom, 1, textRows);
  // Row 25 lies below the window: a line end there goes back into it.
  if (state_.cursorRow > bottom) state_.cursorRow = bottom;
  if (state_.cursorRow == bottom) {
    scrollWindow();
  } else {
    ++state_.cursorRow;
  }
}

// Moves rows top + 1 to bottom up by one and blanks the bottom row. In a window one row high
// nothing moves and that row is just blanked.
void Screen::scrollWindow() {
  const int top = std::clamp(state_.windowTop, 1, textRows);
  const int bottom = std::clamp(state_.windowBottom, top, textRows);
  if (state_.mode == ScreenMode::characterScreen) {
    for (int row = top; row < bottom; ++row) {
      // Rows are copied from the top down, so each is read before it is overwritten.
      for (int column = 1; column <= textColumns; ++column) storeCell(row, column, cell(row + 1, column));
    }
  } else {
    const std::size_t rowBytes = static_cast<std::size_t>(tallGlyphHeight) * pageWidth;
    std::uint8_t* windowStart = &page_[static_cast<std::size_t>(top - 1) * rowBytes];
    // Source and target overlap, which memmove allows and memcpy does not. A window of rows 1..24
    // moves 23 rows of 8960 bytes.
    std::memmove(windowStart, windowStart + rowBytes, static_cast<std::size_t>(bottom - top) * rowBytes);
    // Covers only the rows that received a copy; blankTextRow() marks the bottom one.
    markChanged(host::PageRect{0, (top - 1) * tallGlyphHeight, pageWidth, (bottom - top) * tallGlyphHeight});
  }
  blankTextRow(bottom);
}

// On the character screen the new row takes the current text attribute, so it shows the background
// in force now, not that of the old row. On the page it becomes attribute 0.
void Screen::blankTextRow(int row) {
  if (state_.mode == ScreenMode::characterScreen) {
    const auto blank = static_cast<std::uint16_t>((' ' << 8) | (state_.textAttribute & 0xFF));
    for (int column = 1; column <= textColumns; ++column) storeCell(row, column, blank);
    return;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(tallGlyphHeight) * pageWidth;
  std::uint8_t* start = &page_[static_cast<std::size_t>(row - 1) * rowBytes];
  std::fill(start, start + rowBytes, std::uint8_t{0});
  markChanged(host::PageRect{0, (row - 1) * tallGlyphHeight, pageWidth, tallGlyphHeight});
}

}  // namespace console
