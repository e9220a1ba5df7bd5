// SPDX-License-Identifier: MIT
#include "host/headless/snapshot.h"

#include <cstdio>

#include "host/common/png_writer.h"
#include "host/common/whole_file.h"

namespace host {

// Keeps a running copy of the presented screen and writes it out on request as a PNG, with a text
// listing beside it when cells are held. Frames update the copy piece by piece, so what a snapshot
// shows depends on the frames assigned before it.
void FrameCopy::assign(const Frame& frame) {
  // Pixels outside the changed rectangles stay as earlier calls left them, so a frame that is
  // skipped can leave stale areas behind.
  if (frame.indices.size() == indices.size()) {
    // Only what the console drew on since the last frame needs copying.
    for (const PageRect& rect : frame.changed.rects()) {
      for (int row = rect.y; row < rect.bottom(); ++row) {
        const auto from = static_cast<std::ptrdiff_t>(row) * Frame::width + rect.x;
        std::copy(frame.indices.begin() + from, frame.indices.begin() + from + rect.width, indices.begin() + from);
      }
    }
  } else {
    // A frame of another size blanks the copy, which keeps its own size; the palette is still
    // taken.
    indices.assign(indices.size(), 0);
  }
  palette = frame.palette;
}

void FrameCopy::assignTextCells(std::span<const std::uint16_t> cells) { textCells.assign(cells.begin(), cells.end()); }

std::string textCellsListing(const std::vector<std::uint16_t>& cells) {
  constexpr int columns = Frame::textColumns;
  constexpr int rows = Frame::textRows;
  std::string listing;
  // Five characters a cell, four digits and a blank or line end: 80 cells make 400 a line.
  listing.reserve(static_cast<std::size_t>(rows) * columns * 5);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row) * columns + column;
      // Missing cells are listed as 0000, and cells beyond the grid are ignored.
      const std::uint16_t cell = at < cells.size() ? cells[at] : 0;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cell));
      if (column > 0) listing += ' ';
      listing += hex;
    }
    listing += '\n';
  }
  return listing;
}

bool writeSnapshot(const std::string& folder, const std::string& name, const FrameCopy& frame, std::string& error) {
  const std::string base = folder + "/" + name;
  if (!writeIndexedPng(base + ".png", Frame::width, Frame::height, frame.indices, frame.palette, error)) return false;
  if (frame.textCells.empty()) return true;
  WholeFile file;
  if (!file.open(base + ".txt", error)) return false;
  file.write(textCellsListing(frame.textCells));
  if (!file.commit(error)) return false;
  return true;
}

}  // namespace host
