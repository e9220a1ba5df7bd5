// SPDX-License-Identifier: MIT
// The display state, screen modes, colours, clearing and the picture handed
// to the host.
#include "console/screen.h"

#include <algorithm>
#include <cmath>

#include "console/errors.h"
#include "console/font.h"
#include "console/rounding.h"

namespace console {

namespace {

// The EGA's power-on palette; also the colours of the character screen.
constexpr std::array<std::uint8_t, 16> defaultPalette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The character code sits in the high byte and the attribute in the low one, so blankCell(7) is
// 0x2007.
constexpr std::uint16_t blankCell(std::uint8_t attribute) { return static_cast<std::uint16_t>((' ' << 8) | attribute); }

constexpr int graphicsMode = 9;

}  // namespace

// NaN, infinities and far-off values are refused before rounding, so the cast to int at the end
// sees only a small finite number.
Coord::Coord(float v) {
  // A point is a pair of signed 16-bit numbers; anything else cannot be one.
  if (!std::isfinite(v) || std::fabs(v) > 40000.0f) fail(message::illegalFunctionCall);
  const double rounded = roundHalfEven(v);
  // The exact range is tested after rounding because rounding can cross it: 32767.5 becomes 32768
  // and fails, while -32768.5 goes to the even neighbour -32768 and is accepted.
  if (rounded < -32768.0 || rounded > 32767.0) fail(message::illegalFunctionCall);
  value = static_cast<int>(rounded);
}

// Each channel is built from one 170 bit and one 85 bit, which gives the four levels 0, 85, 170
// and 255. Value 20 (binary 010100) has bits 2 and 4 set and becomes red 170, green 85, blue 0.
host::Rgb egaColour(int value) {
  auto channel = [value](int highBit, int lowBit) {
    return static_cast<std::uint8_t>(((value >> highBit) & 1) * 170 + ((value >> lowBit) & 1) * 85);
  };
  return host::Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

// Every cell starts stale because rendered_ begins as zeros and does not yet show the blanks in
// cells_. staleCells_ takes its size from cells_, so cells_ must stay declared before it in the
// class.
Screen::Screen()
    : page_(static_cast<std::size_t>(pageWidth) * pageHeight, 0),
      cells_(static_cast<std::size_t>(textColumns) * textRows, blankCell(7)),
      rendered_(static_cast<std::size_t>(pageWidth) * pageHeight, 0),
      staleCells_(cells_.size(), 1) {
  state_.palette = defaultPalette;
}

void Screen::requireGraphicsPage() const {
  if (state_.mode != ScreenMode::graphicsPage) fail(message::illegalFunctionCall);
}

// Takes the drawing colour from state_.foreground, so a caller that changes the foreground must do
// so before calling this.
void Screen::resetPen() {
  state_.currentPoint = PixelPoint{pageWidth / 2, pageHeight / 2};
  state_.drawColour = state_.foreground;
  state_.lineStyle = 0xFFFF;
  state_.pen = MacroPen{};
}

// Asking for the graphics page while it is already shown is accepted but changes nothing: picture,
// palette, cursor and colours all survive. Only the switch from the character screen resets them.
void Screen::setScreenMode(int mode) {
  if (mode != graphicsMode) fail(message::illegalFunctionCall);
  if (state_.mode == ScreenMode::graphicsPage) return;
  state_.mode = ScreenMode::graphicsPage;
  std::fill(page_.begin(), page_.end(), std::uint8_t{0});
  state_.palette = defaultPalette;
  state_.columns = textColumns;
  state_.rows = textRows;
  state_.windowTop = 1;
  // Leaves row 25 outside the scrolling window.
  state_.windowBottom = textRows - 1;
  state_.cursorRow = 1;
  state_.cursorColumn = 1;
  state_.foreground = 15;
  state_.textColour = 15;
  resetPen();
  markAllChanged();
}

// An omitted argument keeps its present value. Both arguments are checked before either is stored,
// so a failing call leaves the colours as they were.
void Screen::setColor(std::optional<int> foreground, std::optional<int> background) {
  if (state_.mode == ScreenMode::characterScreen) {
    if (foreground && (*foreground < 0 || *foreground > 31)) fail(message::illegalFunctionCall);
    if (background && (*background < 0 || *background > 15)) fail(message::illegalFunctionCall);
    const int attribute = state_.textAttribute;
    // Undoes the packing below: blink, kept in attribute bit 7, comes back as bit 4 of the
    // foreground, giving 16..31 for blinking colours.
    const int oldForeground = (attribute & 0x0F) | ((attribute & 0x80) != 0 ? 0x10 : 0);
    const int oldBackground = (attribute >> 4) & 0x07;
    const int fg = foreground.value_or(oldForeground);
    const int bg = background.value_or(oldBackground);
    // Foreground 30 on background 1 packs to 0x80 | 0x10 | 0x0E = 0x9E. Only three background bits
    // fit, so background 9 is stored as 1.
    state_.textAttribute = ((fg & 0x10) << 3) | ((bg & 0x07) << 4) | (fg & 0x0F);
    return;
  }
  if (foreground && (*foreground < 0 || *foreground > 15)) fail(message::illegalFunctionCall);
  if (background && (*background < 0 || *background > 63)) fail(message::illegalFunctionCall);
  if (foreground) {
    state_.foreground = *foreground;
    state_.textColour = *foreground;
  }
  // The page has no background colour of its own: attribute 0 is it.
  if (background) setPalette(0, *background);
}

// A colour of -1 leaves the entry alone, but the attribute is still checked first. Pixels hold
// attributes, not colours, so no area is marked here; frame() compares palettes and marks the
// whole page itself.
void Screen::setPalette(int attribute, std::int32_t colour) {
  if (attribute < 0 || attribute > 15) fail(message::illegalFunctionCall);
  if (colour < -1 || colour > 63) fail(message::illegalFunctionCall);
  if (colour == -1) return;
  state_.palette[static_cast<std::size_t>(attribute)] = static_cast<std::uint8_t>(colour);
  changed_ = true;
}

// Clears the whole screen, not just the text window, though the cursor goes to the window's top
// row. The character screen is filled with the current attribute, so its background colour spreads
// over it.
void Screen::clearScreen() {
  state_.cursorRow = std::clamp(state_.windowTop, 1, textRows);
  state_.cursorColumn = 1;
  markAllChanged();
  if (state_.mode == ScreenMode::characterScreen) {
    std::fill(cells_.begin(), cells_.end(), blankCell(static_cast<std::uint8_t>(state_.textAttribute)));
    // The cells were filled without storeCell(), so their stale flags must be set by hand or the
    // next frame would still show the old text.
    std::fill(staleCells_.begin(), staleCells_.end(), std::uint8_t{1});
    anyCellStale_ = true;
    return;
  }
  std::fill(page_.begin(), page_.end(), std::uint8_t{0});
  resetPen();
}

// Positions off the page read as attribute 0 instead of failing.
std::uint8_t Screen::pixel(int x, int y) const {
  if (x < 0 || x >= pageWidth || y < 0 || y >= pageHeight) return 0;
  return page_[static_cast<std::size_t>(y) * pageWidth + x];
}

// Row and column count from 1; a position off the screen gives 0, which differs from a blank cell
// because that holds a space code.
std::uint16_t Screen::cell(int row, int column) const {
  if (row < 1 || row > textRows || column < 1 || column > textColumns) return 0;
  return cells_[static_cast<std::size_t>(row - 1) * textColumns + (column - 1)];
}

// Redraws only the cells flagged stale and clears each flag as it goes. The pixels hold attributes
// 0..15, which frame() turns into colours through the palette.
void Screen::renderCharacterScreen() {
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * textColumns + column;
      if (staleCells_[index] == 0) continue;
      staleCells_[index] = 0;
      const std::uint16_t value = cells_[index];
      const auto code = static_cast<std::uint8_t>(value >> 8);
      const auto attribute = static_cast<std::uint8_t>(value & 0xFF);
      const auto foreground = static_cast<std::uint8_t>(attribute & 0x0F);
      // Blink (bit 7) is shown steady: only the background's three bits count.
      const auto background = static_cast<std::uint8_t>((attribute >> 4) & 0x07);
      const Glyph8x14& glyph = glyph8x14(code);
      for (int line = 0; line < tallGlyphHeight; ++line) {
        std::uint8_t* out =
            &rendered_[static_cast<std::size_t>(row * tallGlyphHeight + line) * pageWidth + column * glyphWidth];
        // Code 0 is drawn as pure background, whatever the font holds for it.
        const std::uint8_t bits = code == 0 ? 0 : glyph[static_cast<std::size_t>(line)];
        for (int x = 0; x < glyphWidth; ++x) out[x] = glyphPixel(bits, x) ? foreground : background;
      }
    }
  }
  anyCellStale_ = false;
}

void Screen::markCellChanged(int row, int column) {
  markChanged(host::PageRect{(column - 1) * glyphWidth, (row - 1) * tallGlyphHeight, glyphWidth, tallGlyphHeight});
}

// Hands over the picture with the area changed since the previous call, then starts collecting
// afresh. Each call therefore uses up the change record, and a second reader would miss what the
// first one took.
host::Frame Screen::frame() {
  changed_ = false;
  host::Frame frame;
  const bool page = state_.mode == ScreenMode::graphicsPage;
  if (page) {
    frame.indices = page_;
  } else {
    // Drawing is put off until a frame is wanted, so a cell written many times in between is
    // rendered once.
    if (anyCellStale_) renderCharacterScreen();
    frame.indices = rendered_;
  }
  // The character screen always shows the default colours; setPalette() has no visible effect
  // there.
  const std::array<std::uint8_t, 16>& palette = page ? state_.palette : defaultPalette;
  for (std::size_t i = 0; i < frame.palette.size(); ++i) frame.palette[i] = egaColour(palette[i]);
  // This must run before the region is copied into the frame. frameMode_ is empty at first, so the
  // first frame always counts as wholly changed.
  if (frameMode_ != state_.mode || framePalette_ != frame.palette) changedRegion_.addWholePage();
  frameMode_ = state_.mode;
  framePalette_ = frame.palette;
  frame.changed = changedRegion_;
  changedRegion_.clear();
  return frame;
}

// The span looks straight into cells_, so later text output shows through it; copy it to keep a
// snapshot.
std::span<const std::uint16_t> Screen::textCells() const {
  if (state_.mode == ScreenMode::graphicsPage) return {};
  return cells_;
}

}  // namespace console
