// SPDX-License-Identifier: MIT
// Pixel blocks: copying a page rectangle into a caller's buffer and putting
// it back with one of the combining actions.
//
// Block layout: width and height as little-endian 16-bit numbers, then each
// row from the top as four plane slices (attribute bits 0, 1, 2, 3), each
// slice ceil(width / 8) bytes with the leftmost pixel in bit 7 and the unused
// low bits of its last byte 0.
#include <algorithm>
#include <cstdint>

#include "console/errors.h"
#include "console/screen.h"

namespace console {

namespace {

constexpr int planes = 4;
constexpr std::size_t headerBytes = 4;

std::size_t sliceBytes(std::uint32_t width) { return (width + 7) / 8; }

std::size_t blockBytes(std::uint32_t width, std::uint32_t height) {
  return headerBytes + static_cast<std::size_t>(height) * planes * sliceBytes(width);
}

std::uint8_t combine(std::uint8_t screen, std::uint8_t block, PutAction action) {
  switch (action) {
    case PutAction::Or: return screen | block;
    case PutAction::And: return screen & block;
    case PutAction::CopyInverted: return static_cast<std::uint8_t>(~block & 0x0F);
    case PutAction::Copy: return block;
    case PutAction::Xor: return screen ^ block;
  }
  return screen;
}

bool knownAction(PutAction action) {
  const int code = static_cast<int>(action);
  return code >= static_cast<int>(PutAction::Or) && code <= static_cast<int>(PutAction::Xor);
}

}  // namespace

void Screen::getSprite(Point corner1, Point corner2, std::span<std::uint8_t> buffer) {
  requireGraphicsPage();
  const int xMin = std::min(corner1.x.value, corner2.x.value);
  const int xMax = std::max(corner1.x.value, corner2.x.value);
  const int yMin = std::min(corner1.y.value, corner2.y.value);
  const int yMax = std::max(corner1.y.value, corner2.y.value);
  // Only a rectangle wholly on the page can be copied.
  if (xMin < 0 || xMax >= pageWidth || yMin < 0 || yMax >= pageHeight) fail(message::illegalFunctionCall);
  const auto width = static_cast<std::uint32_t>(xMax - xMin + 1);
  const auto height = static_cast<std::uint32_t>(yMax - yMin + 1);
  if (buffer.size() < blockBytes(width, height)) fail(message::illegalFunctionCall);

  buffer[0] = static_cast<std::uint8_t>(width & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(width >> 8);
  buffer[2] = static_cast<std::uint8_t>(height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(height >> 8);
  const std::size_t slice = sliceBytes(width);
  std::uint8_t* out = buffer.data() + headerBytes;
  for (int y = yMin; y <= yMax; ++y) {
    const std::uint8_t* row = &page_[static_cast<std::size_t>(y) * pageWidth + xMin];
    std::fill(out, out + planes * slice, std::uint8_t{0});
    for (std::uint32_t c = 0; c < width; ++c) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (c % 8));
      for (int plane = 0; plane < planes; ++plane) {
        if (((row[c] >> plane) & 1) != 0) out[plane * slice + c / 8] |= bit;
      }
    }
    out += planes * slice;
  }
  state_.currentPoint = {corner2.x.value, corner2.y.value};
}

void Screen::putSprite(Point at, std::span<const std::uint8_t> buffer, PutAction action) {
  requireGraphicsPage();
  if (buffer.size() < headerBytes || !knownAction(action)) fail(message::illegalFunctionCall);
  const std::uint32_t width = buffer[0] | (static_cast<std::uint32_t>(buffer[1]) << 8);
  const std::uint32_t height = buffer[2] | (static_cast<std::uint32_t>(buffer[3]) << 8);
  // A header claiming more than the buffer holds is not a block.
  if (buffer.size() < blockBytes(width, height)) fail(message::illegalFunctionCall);
  const int x = at.x.value;
  const int y = at.y.value;
  // Blocks are never clipped: all of it lands on the page or nothing does.
  if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + width > pageWidth ||
      static_cast<std::int64_t>(y) + height > pageHeight) {
    fail(message::illegalFunctionCall);
  }

  const std::size_t slice = sliceBytes(width);
  const std::uint8_t* in = buffer.data() + headerBytes;
  for (std::uint32_t r = 0; r < height; ++r) {
    std::uint8_t* row = &page_[static_cast<std::size_t>(y + static_cast<int>(r)) * pageWidth + x];
    for (std::uint32_t c = 0; c < width; ++c) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (c % 8));
      std::uint8_t block = 0;
      for (int plane = 0; plane < planes; ++plane) {
        if ((in[plane * slice + c / 8] & bit) != 0) block |= static_cast<std::uint8_t>(1u << plane);
      }
      row[c] = combine(row[c], block, action);
    }
    in += planes * slice;
  }
  state_.currentPoint = {x, y};
  markChanged(host::PageRect{x, y, static_cast<int>(width), static_cast<int>(height)});
}

}  // namespace console
