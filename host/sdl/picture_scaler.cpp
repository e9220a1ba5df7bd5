// SPDX-License-Identifier: MIT
#include "host/sdl/picture_scaler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/host.h"

namespace host::sdl {

namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
constexpr int fractionBits = 7;
constexpr std::uint32_t fullWeight = 1u << fractionBits;

// (a * (128 - weight) + b * weight) / 128, rounded down, in each 8-bit
// channel: red and blue side by side in one multiply, green in another.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = fullWeight - weight;
  const std::uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> fractionBits) & 0xFF00FFu;
  const std::uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> fractionBits) & 0x00FF00u;
  return opaque | redBlue | green;
}

// blend over a run of pixels, byte by byte: the same values (each channel
// is rounded down on its own, and alpha stays 255), in a form the compiler
// turns into 16-bit vector multiplies.
void blendRun(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight, std::uint32_t* out, int count) {
  const auto keep = static_cast<std::uint16_t>(fullWeight - weight);
  const auto take = static_cast<std::uint16_t>(weight);
  const auto* from = reinterpret_cast<const std::uint8_t*>(a);
  const auto* other = reinterpret_cast<const std::uint8_t*>(b);
  auto* to = reinterpret_cast<std::uint8_t*>(out);
  for (int i = 0; i < 4 * count; ++i) {
    to[i] = static_cast<std::uint8_t>((from[i] * keep + other[i] * take) >> fractionBits);
  }
}

// Writes a pixel of the output. The output is the window surface, which the
// display reads after each draw: streaming stores write it without first
// fetching each line back from where the display's copy left it.
inline void putPixel(std::uint32_t* at, std::uint32_t pixel) {
#if defined(__SSE2__)
  _mm_stream_si32(reinterpret_cast<int*>(at), static_cast<int>(pixel));
#else
  *at = pixel;
#endif
}

inline void finishPixels() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// Red at bit 32, blue at bit 0: room for the products of two blends each.
inline std::uint64_t spreadRedBlue(std::uint32_t pixel) {
  return (static_cast<std::uint64_t>(pixel & 0xFF0000u) << 16) | (pixel & 0xFFu);
}

}  // namespace

// Output pixel centres land on the scaled page in 16.16 fixed point, the
// first half a step in, exactly as SDL's linear stretch places them; pixels
// past either end take the end pixel. Scaled pixel i is page pixel i / scale.
std::vector<PictureScaler::Tap> PictureScaler::tapsFor(int pageCount, int scale, int outputCount) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(outputCount, 0)));
  const long long scaledCount = static_cast<long long>(pageCount) * scale;
  if (outputCount <= 0) return taps;
  const long long step = (scaledCount << 16) / outputCount;
  const long long start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (int d = 0; d < outputCount; ++d) {
    const long long position = start + d * step;
    Tap tap;
    if (position < 0) {
      tap = Tap{0, 0, 0};
    } else if ((position >> 16) > scaledCount - 2) {
      tap = Tap{pageCount - 1, pageCount - 1, 0};
    } else {
      const auto index = static_cast<int>(position >> 16);
      const auto weight = static_cast<std::uint32_t>((position >> (16 - fractionBits)) & (fullWeight - 1));
      tap = Tap{index / scale, (index + 1) / scale, weight};
      if (tap.first == tap.second || weight == 0) tap = Tap{tap.first, tap.first, 0};
    }
    taps[static_cast<std::size_t>(d)] = tap;
  }
  return taps;
}

void PictureScaler::setOutput(Size output) {
  if (output == output_ && !columns_.empty()) return;
  output_ = output;
  picture_ = pictureRect(output);
  const Size scaled = scaledPageSize(Size{picture_.width, picture_.height});
  columns_ = tapsFor(Frame::width, scaled.width / Frame::width, picture_.width);
  rows_ = tapsFor(Frame::height, scaled.height / Frame::height, picture_.height);
  columnsBlend_ = std::any_of(columns_.begin(), columns_.end(), [](const Tap& tap) { return tap.weight != 0; });
  columnSource_.clear();
  if (!columnsBlend_) {
    for (const Tap& tap : columns_) columnSource_.push_back(tap.first);
  }
}

Rect PictureScaler::outputRectFor(const PageRect& area) const {
  if (area.empty() || columns_.empty() || rows_.empty()) return Rect{};
  // Taps run in order, so the pixels that read the area are one run.
  auto span = [](const std::vector<Tap>& taps, int from, int to) -> std::pair<int, int> {
    const auto begin = std::partition_point(taps.begin(), taps.end(), [from](const Tap& t) { return t.second < from; });
    const auto end = std::partition_point(begin, taps.end(), [to](const Tap& t) { return t.first < to; });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
  };
  const auto [left, right] = span(columns_, area.x, area.right());
  const auto [top, bottom] = span(rows_, area.y, area.bottom());
  if (left >= right || top >= bottom) return Rect{};
  return Rect{picture_.x + left, picture_.y + top, right - left, bottom - top};
}

void PictureScaler::scale(std::span<const std::uint32_t> page, Rect area, std::uint32_t* out, int pitchPixels) {
  if (page.size() < static_cast<std::size_t>(Frame::width) * Frame::height) return;
  const int left = std::max(area.x, picture_.x);
  const int top = std::max(area.y, picture_.y);
  const int right = std::min(area.x + area.width, picture_.x + picture_.width);
  const int bottom = std::min(area.y + area.height, picture_.y + picture_.height);
  if (left >= right || top >= bottom) return;
  const Tap* columns = columns_.data() + (left - picture_.x);
  const int count = right - left;
  // The page columns these output columns read.
  const int firstColumn = columns[0].first;
  const int lastColumn = columns[count - 1].second;
  blendedRedBlue_.resize(static_cast<std::size_t>(Frame::width));
  blendedGreen_.resize(static_cast<std::size_t>(Frame::width));
  blendedRounded_.resize(static_cast<std::size_t>(Frame::width));

  if (!columnsBlend_) {
    // Each output column shows one page column: per row, at most one blend
    // of two page rows, then a plain gather.
    const int* source = columnSource_.data() + (left - picture_.x);
    for (int y = top; y < bottom; ++y) {
      const Tap& row = rows_[static_cast<std::size_t>(y - picture_.y)];
      const std::uint32_t* upper = page.data() + static_cast<std::size_t>(row.first) * Frame::width;
      std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * pitchPixels + left;
      if (row.weight == 0) {
        std::copy(upper + firstColumn, upper + lastColumn + 1, blendedRounded_.begin() + firstColumn);
      } else {
        const std::uint32_t* lower = page.data() + static_cast<std::size_t>(row.second) * Frame::width;
        blendRun(upper + firstColumn, lower + firstColumn, row.weight, blendedRounded_.data() + firstColumn,
                 lastColumn - firstColumn + 1);
      }
      const std::uint32_t* from = blendedRounded_.data();
      for (int i = 0; i < count; ++i) putPixel(target + i, from[source[i]] | opaque);
    }
    finishPixels();
    return;
  }

  for (int y = top; y < bottom; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y - picture_.y)];
    const std::uint32_t* upper = page.data() + static_cast<std::size_t>(row.first) * Frame::width;
    std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * pitchPixels + left;
    if (row.weight == 0) {
      for (int i = 0; i < count; ++i) {
        const Tap& column = columns[i];
        target[i] = column.weight == 0 ? (upper[column.first] | opaque)
                                       : blend(upper[column.first], upper[column.second], column.weight);
      }
      continue;
    }
    // Rows first, as the stretch does, keeping the blend's fraction bits;
    // then the columns, rounding down once at the end.
    const std::uint32_t* lower = page.data() + static_cast<std::size_t>(row.second) * Frame::width;
    const std::uint32_t keep = fullWeight - row.weight;
    for (int x = firstColumn; x <= lastColumn; ++x) blendedRounded_[x] = blend(upper[x], lower[x], row.weight);
    if (columnsBlend_) {
      for (int x = firstColumn; x <= lastColumn; ++x) {
        blendedRedBlue_[x] = spreadRedBlue(upper[x]) * keep + spreadRedBlue(lower[x]) * row.weight;
        blendedGreen_[x] = ((upper[x] >> 8) & 0xFFu) * keep + ((lower[x] >> 8) & 0xFFu) * row.weight;
      }
    }
    for (int i = 0; i < count; ++i) {
      const Tap& column = columns[i];
      // One column alone: the row blend rounded down, as the stretch gives it.
      if (column.weight == 0) {
        target[i] = blendedRounded_[column.first];
        continue;
      }
      const std::uint64_t redBlue =
          blendedRedBlue_[column.first] * (fullWeight - column.weight) + blendedRedBlue_[column.second] * column.weight;
      const std::uint32_t green =
          blendedGreen_[column.first] * (fullWeight - column.weight) + blendedGreen_[column.second] * column.weight;
      constexpr int shift = 2 * fractionBits;
      target[i] = opaque | static_cast<std::uint32_t>(((redBlue >> (32 + shift)) & 0xFFu) << 16) |
                  (((green >> shift) & 0xFFu) << 8) |
                  static_cast<std::uint32_t>(((redBlue & 0xFFFFFFFFu) >> shift) & 0xFFu);
    }
  }
}

void PictureScaler::scaleAll(std::span<const std::uint32_t> page, std::uint32_t* out, int pitchPixels) {
  for (int y = 0; y < output_.height; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitchPixels;
    if (y < picture_.y || y >= picture_.y + picture_.height) {
      std::fill(row, row + output_.width, opaque);
      continue;
    }
    std::fill(row, row + picture_.x, opaque);
    std::fill(row + picture_.x + picture_.width, row + output_.width, opaque);
  }
  scale(page, picture_, out, pitchPixels);
}

}  // namespace host::sdl
