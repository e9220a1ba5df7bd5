// SPDX-License-Identifier: MIT
#include "console/raster.h"

#include <gtest/gtest.h>

#include <vector>

namespace console::raster {
namespace {

std::vector<PixelPoint> pixelsOf(PixelPoint from, PixelPoint to) {
  std::vector<PixelPoint> pixels;
  rasterise(from, to, [&pixels](int x, int y) { pixels.push_back({x, y}); });
  return pixels;
}

struct RasterCase {
  PixelPoint from;
  PixelPoint to;
  std::vector<PixelPoint> pixels;
};

TEST(Rasterise, QuarterPixelStepsInDrawingOrder) {
  const std::vector<RasterCase> cases = {
      {{0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1}, {0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{0, 0}, {10, 3}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
      {{0, 1}, {4, 0}, {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {{5, 5}, {2, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
      // A vertical segment runs from its first point, upwards too.
      {{7, 4}, {7, 1}, {{7, 4}, {7, 3}, {7, 2}, {7, 1}}},
      // Steep and rising, drawn from the left end.
      {{1, 4}, {0, 0}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
  };
  for (const RasterCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")");
    EXPECT_EQ(pixelsOf(c.from, c.to), c.pixels);
  }
}

TEST(Rasterise, EveryPixelCountMatchesTheLongerAxis) {
  for (int dx = -6; dx <= 6; ++dx) {
    for (int dy = -6; dy <= 6; ++dy) {
      const auto pixels = pixelsOf({10, 10}, {10 + dx, 10 + dy});
      ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
      // Both ends are part of the segment.
      EXPECT_NE(std::find(pixels.begin(), pixels.end(), PixelPoint{10, 10}), pixels.end());
      EXPECT_NE(std::find(pixels.begin(), pixels.end(), PixelPoint{10 + dx, 10 + dy}), pixels.end());
    }
  }
}

struct ClipCase {
  PixelPoint from;
  PixelPoint to;
  std::optional<Segment> clipped;
};

TEST(ClipSegment, CutsToTheDrawingLimits) {
  const std::vector<ClipCase> cases = {
      {{620, 100}, {660, 103}, Segment{{639, 101}, {620, 100}}},
      {{600, 300}, {700, 400}, Segment{{639, 339}, {600, 300}}},
      {{-10, 5}, {10, 15}, Segment{{0, 10}, {10, 15}}},
      // Inside: untouched, order kept.
      {{5, 6}, {1, 2}, Segment{{5, 6}, {1, 2}}},
      // Both ends beyond the same edge: nothing.
      {{-5, 0}, {-1, 300}, std::nullopt},
      {{0, 350}, {639, 400}, std::nullopt},
      // Both ends outside on different sides, passing through the page.
      {{-10, 175}, {700, 175}, Segment{{639, 175}, {0, 175}}},
      // Both ends outside, missing the page corner.
      {{-10, 5}, {5, -10}, std::nullopt},
      // A half on the exact quotient rounds away from zero: 3 * 1 / 2 = 1.5 -> 2.
      {{-1, 0}, {1, 3}, Segment{{0, 2}, {1, 3}}},
      // ... and -1.5 -> -2 on the way down.
      {{-1, 3}, {1, 0}, Segment{{0, 1}, {1, 0}}},
      // Far outside the 16-bit range does not overflow.
      {{-2000000000, 10}, {2000000000, 10}, Segment{{639, 10}, {0, 10}}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")");
    EXPECT_EQ(clipSegment(c.from, c.to), c.clipped);
  }
}

TEST(ClipSegment, OutCodesNameEveryEdge) {
  const Limits limits;
  EXPECT_EQ(outCode({0, 0}, limits), 0);
  EXPECT_EQ(outCode({639, 349}, limits), 0);
  EXPECT_EQ(outCode({-1, 10}, limits), 1);
  EXPECT_EQ(outCode({640, 10}, limits), 2);
  EXPECT_EQ(outCode({10, -1}, limits), 4);
  EXPECT_EQ(outCode({10, 350}, limits), 8);
  EXPECT_EQ(outCode({-1, 350}, limits), 9);
}

TEST(StylePen, ReadsBit15FirstAndRotates) {
  StylePen pen(0xA001);  // 1010 0000 0000 0001
  std::vector<bool> drawn;
  for (int i = 0; i < 18; ++i) drawn.push_back(pen.next());
  const std::vector<bool> expected = {true,  false, true,  false, false, false, false, false, false,
                                      false, false, false, false, false, false, true,  true,  false};
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace console::raster
