// SPDX-License-Identifier: MIT
// Lines, rectangle outlines and filled rectangles on the graphics page.
#include <algorithm>

#include "console/errors.h"
#include "console/raster.h"
#include "console/screen.h"

namespace console {

namespace {

// With all sixteen bits set every pixel is drawn, and rotating the pattern does not alter it.
constexpr std::uint16_t solidStyle = 0xFFFF;

}  // namespace

// The foreground is clamped because it can be set directly through state(). Of the negative
// arguments only -1 is accepted; 20 draws as 15.
std::uint8_t Screen::drawingColour(int colour) const {
  if (colour == -1) return static_cast<std::uint8_t>(std::clamp(state_.foreground, 0, 15));
  if (colour < 0) fail(message::illegalFunctionCall);
  return static_cast<std::uint8_t>(std::min(colour, 15));
}

// Clipping comes first, so the pixel writers below need no bounds checks. Style bits are used up
// only by pixels of the clipped segment, and a segment wholly off the page leaves the pattern
// unturned.
void Screen::drawSegment(PixelPoint from, PixelPoint to, std::uint8_t colour, std::uint16_t& pattern) {
  const auto segment = raster::clipSegment(from, to);
  if (!segment) return;
  const int left = std::min(segment->from.x, segment->to.x);
  const int top = std::min(segment->from.y, segment->to.y);
  // Both ends belong to the segment, hence the + 1: a vertical line has equal x values and a width
  // of 1.
  markChanged(host::PageRect{left, top, std::max(segment->from.x, segment->to.x) - left + 1,
                             std::max(segment->from.y, segment->to.y) - top + 1});
  std::uint8_t* page = page_.data();
  if (pattern == solidStyle) {
    raster::rasterise(segment->from, segment->to,
                      [page, colour](int x, int y) { page[static_cast<std::size_t>(y) * pageWidth + x] = colour; });
    return;
  }
  raster::StylePen pen(pattern);
  raster::rasterise(segment->from, segment->to, [page, colour, &pen](int x, int y) {
    if (pen.next()) page[static_cast<std::size_t>(y) * pageWidth + x] = colour;
  });
  // Hands the turned pattern back so that the caller's next segment continues the dashes where
  // this one stopped.
  pattern = pen.pattern();
}

// Mode and colour are checked before any state changes. The current point becomes the end as
// given, even when that lies off the page, so a following line starts from the true position.
void Screen::drawLine(Point from, Point to, int colour, std::uint16_t style) {
  requireGraphicsPage();
  const std::uint8_t attribute = drawingColour(colour);
  state_.drawColour = attribute;
  state_.lineStyle = style;
  drawSegment({from.x.value, from.y.value}, {to.x.value, to.y.value}, attribute, state_.lineStyle);
  // drawSegment() may have rotated lineStyle in place, so it is put back to solid here.
  state_.lineStyle = solidStyle;
  state_.currentPoint = {to.x.value, to.y.value};
  changed_ = true;
}

// Since drawLine() moves the current point to its end, repeated calls draw a connected path.
void Screen::drawLineFromCurrent(Point to, int colour, std::uint16_t style) {
  const PixelPoint from = state_.currentPoint;
  drawLine(Point{from.x, from.y}, to, colour, style);
}

// The four sides share one running style in the order bottom, top, right, left. If the bottom side
// is 20 pixels long, the top begins 4 bits into the pattern, at bit 11. Reordering the sides would
// change how a dashed box looks.
void Screen::drawBox(Point corner1, Point corner2, int colour, std::uint16_t style) {
  requireGraphicsPage();
  const std::uint8_t attribute = drawingColour(colour);
  const int x1 = corner1.x.value, y1 = corner1.y.value;
  const int x2 = corner2.x.value, y2 = corner2.y.value;
  state_.drawColour = attribute;
  state_.lineStyle = style;
  drawSegment({x1, y2}, {x2, y2}, attribute, state_.lineStyle);
  drawSegment({x1, y1}, {x2, y1}, attribute, state_.lineStyle);
  drawSegment({x2, y1}, {x2, y2}, attribute, state_.lineStyle);
  drawSegment({x1, y1}, {x1, y2}, attribute, state_.lineStyle);
  state_.lineStyle = solidStyle;
  state_.currentPoint = {x2, y2};
  changed_ = true;
}

// The pen state is updated before the visibility test, so a box wholly off the page still moves
// the current point to corner2, which need not be the lower right corner.
void Screen::fillBox(Point corner1, Point corner2, int colour) {
  requireGraphicsPage();
  const std::uint8_t attribute = drawingColour(colour);
  const int xMin = std::min(corner1.x.value, corner2.x.value);
  const int xMax = std::max(corner1.x.value, corner2.x.value);
  const int yMin = std::min(corner1.y.value, corner2.y.value);
  const int yMax = std::max(corner1.y.value, corner2.y.value);
  state_.drawColour = attribute;
  state_.lineStyle = solidStyle;
  state_.currentPoint = {corner2.x.value, corner2.y.value};
  changed_ = true;
  // Without this return, a box from x 700 to 710 would be cut to left 700 and right 639, and the
  // fill would get a reversed range.
  if (xMax < 0 || xMin >= pageWidth || yMax < 0 || yMin >= pageHeight) return;
  const int left = std::max(xMin, 0);
  const int right = std::min(xMax, pageWidth - 1);
  const int top = std::max(yMin, 0);
  const int bottom = std::min(yMax, pageHeight - 1);
  markChanged(host::PageRect{left, top, right - left + 1, bottom - top + 1});
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = &page_[static_cast<std::size_t>(y) * pageWidth];
    // right is the last column filled, while std::fill wants one past the end.
    std::fill(row + left, row + right + 1, attribute);
  }
}

// The style has no effect on shape 2, as a filled box is always solid.
void Screen::drawShape(int shape, Point from, Point to, int colour, std::uint16_t style) {
  switch (shape) {
    case 0: drawLine(from, to, colour, style); return;
    case 1: drawBox(from, to, colour, style); return;
    case 2: fillBox(from, to, colour); return;
    default: fail(message::illegalFunctionCall);
  }
}

// drawSegment() needs a pattern it can write to; a local one keeps state_.lineStyle untouched. The
// colour is clamped because drawColour can be set through state().
void Screen::strokeSegment(PixelPoint from, PixelPoint to) {
  requireGraphicsPage();
  std::uint16_t solid = solidStyle;
  drawSegment(from, to, static_cast<std::uint8_t>(std::clamp(state_.drawColour, 0, 15)), solid);
  changed_ = true;
}

}  // namespace console
