// SPDX-License-Identifier: MIT
// Snapshot files of the headless host: the screen as a PNG and, for the
// character screen, its cells as text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// A copy of the last frame the program presented.
struct FrameCopy {
  std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(Frame::width * Frame::height, 0);
  std::array<Rgb, 16> palette{};
  std::vector<std::uint16_t> textCells;  // empty while the graphics page is shown

  void assign(const Frame& frame);
  void assignTextCells(std::span<const std::uint16_t> cells);
};

// The cells of the character screen: 25 lines of 80 cells, each four upper-case
// hex digits (character code, attribute), single blanks between, one line end
// after each line.
std::string textCellsListing(const std::vector<std::uint16_t>& cells);

// Writes `<folder>/<name>.png` and, when the frame holds text cells,
// `<folder>/<name>.txt`. On failure returns false and sets `error`.
bool writeSnapshot(const std::string& folder, const std::string& name, const FrameCopy& frame, std::string& error);

}  // namespace host
