/*
 * Checks the table that maps a video format, frame layout and raster scale to stored fields,
 * lines, width and first active lines. One test walks the rows for uniqueness and relations
 * between fields, the next looks up chosen combinations and some that must miss, and the last
 * covers the layout bit test that the first relies on.
 */
#include "tables/raster_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tables/format_codes.h"

namespace kelzi {
namespace {

TEST(RasterGeometry, EveryCombinationOnceAndOnlyScaledOneFieldLayouts) {
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
  for (const RasterGeometry& g : rasterFormatTable()) {
    // Format, layout and scale together are the lookup key, so a repeated triple would leave one
    // row that a search can't reach.
    EXPECT_TRUE(seen.insert({g.videoFormat, g.frameLayout, g.rasterScale}).second);
    if (g.rasterScale != 1) {
      EXPECT_TRUE(isLayoutOf(g.frameLayout, kOneFieldLayouts | kHalfFrameLayouts)) << g.frameLayout;
      EXPECT_EQ(g.storedFields, 1u);
    }
    const bool sd = g.videoFormat == kVideoFormat525 || g.videoFormat == kVideoFormat625;
    EXPECT_EQ(g.standardDefinition, sd ? 1 : 0);
    EXPECT_EQ(g.sdLineCount != 0, sd);
    const bool interlacedLayout = isLayoutOf(g.frameLayout, kFieldPairLayouts | kOneFieldLayouts);
    // Whether a second field start exists depends on the layout, not on the stored fields: a
    // one-field layout stores one field of 1080i but still has 584 here.
    EXPECT_EQ(g.secondFieldFirstActiveLine != 0, interlacedLayout);
  }
  EXPECT_EQ(seen.size(), kRasterGeometryCount);
  EXPECT_EQ(rasterFormatTable().size(), kRasterGeometryCount);
}

// A scale of 2 halves the width, but a single field keeps its 540 lines, already half the frame.
// Scale 4 gives 480 x 270. Active line numbers don't scale. For 525 at scale 4 the lines are 120,
// not the 121 that halving 243 would give.
TEST(RasterGeometry, EdgeCases) {
  struct Case {
    uint32_t format, layout, scale;
    uint32_t fields, lines, width, first, second;
  } cases[] = {
      {kVideoFormat1080i, 16, 1, 1, 540, 1920, 21, 584},
      {kVideoFormat1080i, 32, 1, 1, 540, 1920, 21, 584},
      {kVideoFormat1080i, 1, 1, 2, 540, 1920, 21, 584},
      {kVideoFormat1080i, 8, 1, 2, 540, 1920, 21, 584},
      {kVideoFormat1080i, 16, 2, 1, 540, 960, 21, 584},
      {kVideoFormat1080i, 32, 4, 1, 270, 480, 21, 584},
      {kVideoFormat1080p, 64, 1, 1, 1080, 1920, 42, 0},
      {kVideoFormat1080p, 512, 1, 1, 540, 1920, 42, 0},
      {kVideoFormat1080p, 512, 2, 1, 540, 960, 42, 0},
      {kVideoFormat1080p, 1024, 4, 1, 270, 480, 42, 0},
      {kVideoFormat720p, 1024, 2, 1, 360, 640, 26, 0},
      {kVideoFormat720p, 512, 4, 1, 180, 320, 26, 0},
      {kVideoFormat525, 16, 1, 2, 243, 720, 21, 283},
      {kVideoFormat525, 64, 1, 1, 486, 720, 41, 0},
      {kVideoFormat525, 512, 1, 1, 243, 720, 41, 0},
      {kVideoFormat525, 16, 4, 1, 120, 180, 21, 283},
      {kVideoFormat525, 512, 2, 1, 243, 360, 41, 0},
      {kVideoFormat625, 32, 1, 2, 288, 720, 23, 336},
      {kVideoFormat625, 256, 1, 1, 576, 720, 45, 0},
      {kVideoFormat625, 1024, 4, 1, 144, 180, 45, 0},
      {kVideoFormat2160p, 64, 1, 1, 2160, 4096, 42, 0},
  };
  for (const Case& c : cases) {
    const RasterGeometry* g = findRasterGeometry(c.format, c.layout, c.scale);
    ASSERT_NE(g, nullptr) << c.format << "/" << c.layout << "/" << c.scale;
    EXPECT_EQ(g->storedFields, c.fields) << c.format << "/" << c.layout << "/" << c.scale;
    EXPECT_EQ(g->lines, c.lines) << c.format << "/" << c.layout << "/" << c.scale;
    EXPECT_EQ(g->width, c.width) << c.format << "/" << c.layout << "/" << c.scale;
    EXPECT_EQ(g->firstActiveLine, c.first) << c.format << "/" << c.layout << "/" << c.scale;
    EXPECT_EQ(g->secondFieldFirstActiveLine, c.second) << c.format << "/" << c.layout << "/" << c.scale;
  }
  // Layouts a format does not take, and unscaled-only layouts at other scales.
  EXPECT_EQ(findRasterGeometry(kVideoFormat1080i, 2, 1), nullptr);
  EXPECT_EQ(findRasterGeometry(kVideoFormat1080i, 64, 1), nullptr);
  EXPECT_EQ(findRasterGeometry(kVideoFormat1080p, 1, 1), nullptr);
  EXPECT_EQ(findRasterGeometry(kVideoFormat2160p, 512, 1), nullptr);
  EXPECT_EQ(findRasterGeometry(kVideoFormat1080p, 64, 2), nullptr);
  EXPECT_EQ(findRasterGeometry(kVideoFormat525, 1, 2), nullptr);
  // The same format and layout exist at scales 1 and 2, so the scale has to match exactly and is
  // not rounded to a neighbour.
  EXPECT_EQ(findRasterGeometry(kVideoFormat1080p, 512, 3), nullptr);
}

// A layout must be exactly one bit of the group: two bits together fail even if both belong to it,
// as do zero and a bit outside the groups.
TEST(FormatCodes, LayoutGroups) {
  EXPECT_TRUE(isLayoutOf(kLayoutFieldPair8, kFieldPairLayouts));
  EXPECT_TRUE(isLayoutOf(kLayoutHalfFrame1024, kHalfFrameLayouts));
  EXPECT_FALSE(isLayoutOf(16 | 32, kOneFieldLayouts));
  EXPECT_FALSE(isLayoutOf(0, kWholeFrameLayouts));
  EXPECT_FALSE(isLayoutOf(2048, kFieldPairLayouts | kOneFieldLayouts | kWholeFrameLayouts | kHalfFrameLayouts));
}

}  // namespace
}  // namespace kelzi
