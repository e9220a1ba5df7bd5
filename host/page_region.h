// SPDX-License-Identifier: MIT
// Which part of the 640 x 350 page changed: a few rectangles of page pixels
// that together cover every changed pixel, or the whole page. The console
// keeps one while it draws and hands it over with each frame, so that a
// host can convert, scale and show only what changed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace host {

struct PageRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr bool empty() const { return width <= 0 || height <= 0; }
  constexpr int right() const { return x + width; }    // one past the last column
  constexpr int bottom() const { return y + height; }  // one past the last row
  constexpr long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

// The smallest rectangle holding both (an empty one holds nothing).
constexpr PageRect unite(const PageRect& a, const PageRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return PageRect{x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

class PageRegion {
 public:
  static constexpr int pageWidth = 640;
  static constexpr int pageHeight = 350;
  // More rectangles than this merge: the region then covers a little more
  // than what changed, never less.
  static constexpr std::size_t maxRects = 8;

  static PageRegion wholePage() {
    PageRegion region;
    region.addWholePage();
    return region;
  }

  // Adds `rect`, clipped to the page.
  void add(PageRect rect) {
    rect = clip(rect);
    if (rect.empty() || whole_) return;
    if (rect.x == 0 && rect.y == 0 && rect.width == pageWidth && rect.height == pageHeight) {
      addWholePage();
      return;
    }
    // Rectangles that overlap or touch the new one join it (and then
    // perhaps others), so the list stays short and free of overlaps.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < count_; ++i) {
        if (!touches(rects_[i], rect)) continue;
        rect = unite(rect, rects_[i]);
        rects_[i] = rects_[--count_];
        merged = true;
        break;
      }
    }
    if (count_ == maxRects) {
      // Full: the new rectangle joins the one it grows least.
      std::size_t best = 0;
      long long bestGrowth = -1;
      for (std::size_t i = 0; i < count_; ++i) {
        const long long growth = unite(rects_[i], rect).area() - rects_[i].area();
        if (bestGrowth < 0 || growth < bestGrowth) {
          best = i;
          bestGrowth = growth;
        }
      }
      rect = unite(rects_[best], rect);
      rects_[best] = rects_[--count_];
      add(rect);
      return;
    }
    rects_[count_++] = rect;
  }

  void add(const PageRegion& other) {
    if (other.whole_) {
      addWholePage();
      return;
    }
    for (const PageRect& rect : other.rects()) add(rect);
  }

  void addWholePage() {
    whole_ = true;
    rects_[0] = PageRect{0, 0, pageWidth, pageHeight};
    count_ = 1;
  }

  void clear() {
    whole_ = false;
    count_ = 0;
  }

  bool whole() const { return whole_; }
  constexpr bool empty() const { return count_ == 0; }
  // The rectangles: disjoint, within the page; the whole page when whole().
  std::span<const PageRect> rects() const { return std::span<const PageRect>(rects_.data(), count_); }
  // The smallest rectangle holding the whole region.
  PageRect bounds() const {
    PageRect all;
    for (const PageRect& rect : rects()) all = unite(all, rect);
    return all;
  }

 private:
  static PageRect clip(const PageRect& rect) {
    const int x = std::max(rect.x, 0);
    const int y = std::max(rect.y, 0);
    const int right = std::min(rect.right(), pageWidth);
    const int bottom = std::min(rect.bottom(), pageHeight);
    if (right <= x || bottom <= y) return PageRect{};
    return PageRect{x, y, right - x, bottom - y};
  }
  static bool touches(const PageRect& a, const PageRect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
  }

  std::array<PageRect, maxRects> rects_{};
  std::size_t count_ = 0;
  bool whole_ = false;
};

}  // namespace host
