// SPDX-License-Identifier: MIT
// The page scaled into the window's picture, by the CPU, any part of it on
// its own.
//
// The picture is the page scaled up by whole numbers with nearest filtering
// (every page pixel the same size, edges sharp) and then smoothed down into
// the 4:3 picture rectangle with linear filtering: the same two steps, with
// the same arithmetic, as SDL's software renderer draws them. Each output
// pixel depends only on its own position and at most 2 x 2 page pixels, so
// a part of the picture scaled alone is exactly that part of the whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/page_region.h"
#include "host/sdl/picture_layout.h"

namespace host::sdl {

class PictureScaler {
 public:
  // Lays the picture out in an output (a window) of `output` pixels.
  void setOutput(Size output);
  Size output() const { return output_; }
  // Where the picture lies in the output; the rest is black bars.
  Rect picture() const { return picture_; }

  // The output rectangle whose pixels depend on the page pixels of `area`
  // (empty when none do).
  Rect outputRectFor(const PageRect& area) const;

  // Writes the picture's pixels of `area` (output coordinates, clipped to
  // the picture) from `page` (Frame::width x Frame::height ARGB8888 pixels).
  // `out` is the output's pixel (0, 0), rows `pitchPixels` apart.
  void scale(std::span<const std::uint32_t> page, Rect area, std::uint32_t* out, int pitchPixels);
  // Writes the whole output: the bars black, the picture scaled.
  void scaleAll(std::span<const std::uint32_t> page, std::uint32_t* out, int pitchPixels);

 private:
  // One output column (or row): a blend of two neighbouring page columns
  // (rows), `weight` 128ths of the second. `second == first` with weight 0
  // where only one counts.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> tapsFor(int pageCount, int scale, int outputCount);

  Size output_;
  Rect picture_;
  std::vector<Tap> columns_;   // picture_.width of them
  std::vector<Tap> rows_;      // picture_.height of them
  bool columnsBlend_ = false;  // some output column blends two page columns
  // Without blends across columns: the page column each output column shows.
  std::vector<int> columnSource_;
  // One output row's blend of its two page rows, before rounding.
  std::vector<std::uint64_t> blendedRedBlue_;
  std::vector<std::uint32_t> blendedGreen_;
  std::vector<std::uint32_t> blendedRounded_;
};

}  // namespace host::sdl
