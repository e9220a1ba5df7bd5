// SPDX-License-Identifier: MIT
// A page region: the rectangles that cover everything drawn since a frame,
// few of them, clipped to the page, merging where they touch or run out.
#include <gtest/gtest.h>

#include "host/page_region.h"

namespace host {
namespace {

TEST(PageRegion, MergesTouchingRectanglesAndStaysShort) {
  PageRegion region;
  region.add({10, 10, 5, 5});
  region.add({15, 10, 5, 5});  // touches: one rectangle
  ASSERT_EQ(region.rects().size(), 1u);
  EXPECT_EQ(region.rects()[0], (PageRect{10, 10, 10, 5}));
  region.add({-5, 345, 20, 20});  // clipped to the page
  EXPECT_EQ(region.rects()[1], (PageRect{0, 345, 15, 5}));
  region.add({700, 10, 5, 5});  // off the page: nothing
  EXPECT_EQ(region.rects().size(), 2u);
  // Far more rectangles than fit: still every one is covered.
  for (int i = 0; i < 30; ++i) region.add({i * 20, (i * 37) % 340, 3, 3});
  EXPECT_LE(region.rects().size(), PageRegion::maxRects);
  for (int i = 0; i < 30; ++i) {
    const PageRect small{i * 20, (i * 37) % 340, 3, 3};
    bool covered = false;
    for (const PageRect& r : region.rects()) covered = covered || unite(r, small) == r;
    EXPECT_TRUE(covered) << i;
  }
  EXPECT_FALSE(region.whole());
  region.add({0, 0, 640, 350});
  EXPECT_TRUE(region.whole());
}

}  // namespace
}  // namespace host
