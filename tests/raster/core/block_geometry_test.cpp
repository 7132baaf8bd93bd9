/*
 * Checks the numbers a raster writer derives for stepping through a picture in blocks: field
 * offset, line counts, steps, divisors and flags. A helper initialises a writer, a test may then
 * overwrite fields such as the pitch directly, and computeBlockGeometry works from those fields
 * and the options passed to it. The large test looks each combination up in an ordered table of
 * expected results, and the other tests work single values through by hand.
 */
#include "raster/core/block_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "raster/core/raster_writer.h"

namespace kelzi {
namespace {

struct Expected {
  uint64_t fieldOffset;
  uint16_t upperLines, lowerLines, startLine, lineStep, sampleStep, fieldParity, lineDivisor,
      lineSpacing, sourceRowShift, extraPasses;
  uint8_t halfColumnFlag, upperFieldSelect, lowerFieldSelect;
};

void expectGeometry(const RasterWriter& w, const Expected& e) {
  EXPECT_EQ(w.fieldOffset, e.fieldOffset);
  EXPECT_EQ(w.upperLines, e.upperLines);
  EXPECT_EQ(w.lowerLines, e.lowerLines);
  EXPECT_EQ(w.startLine, e.startLine);
  EXPECT_EQ(w.lineStep, e.lineStep);
  EXPECT_EQ(w.sampleStep, e.sampleStep);
  EXPECT_EQ(w.fieldParity, e.fieldParity);
  EXPECT_EQ(w.lineDivisor, e.lineDivisor);
  EXPECT_EQ(w.lineSpacing, e.lineSpacing);
  EXPECT_EQ(w.sourceRowShift, e.sourceRowShift);
  EXPECT_EQ(w.extraPasses, e.extraPasses);
  EXPECT_EQ(w.halfColumnFlag, e.halfColumnFlag);
  EXPECT_EQ(w.upperFieldSelect, e.upperFieldSelect);
  EXPECT_EQ(w.lowerFieldSelect, e.lowerFieldSelect);
}

// A 1080-line raster of 16-bit elements, pitch 7680 bytes, field gap 64 bytes.
constexpr uint64_t kField = 3840ull * 540;  // default field offset
constexpr uint64_t kFieldGap = kField + 32;  // with the gap of 64 bytes / 2

// The init check is an EXPECT because gtest's ASSERT macros return without a value and do not
// compile in a function that returns one.
std::unique_ptr<RasterWriter> makeWriter(uint32_t frameLayout, uint32_t scale, uint32_t progressive) {
  auto w = std::make_unique<RasterWriter>();
  RasterConversionParams p;
  p.frameLayout = frameLayout;
  p.scale = scale;
  p.progressive = progressive;
  p.rasterRowBytes = 7680;
  p.fieldGap = 64;
  p.height = 1080;
  p.width = 1920;
  p.blockLayout = 7;
  EXPECT_EQ(w->init(p), kConvOk);
  w->elementsPerPixel = 2;
  return w;
}

// The progressive value 2 tells these conditions apart: it matches NotOne and NotZero but neither
// One nor Zero.
enum class M { Any, One, NotOne, Zero, NotZero };
bool matches(M m, uint32_t progressive) {
  switch (m) {
    case M::Any: return true;
    case M::One: return progressive == 1;
    case M::NotOne: return progressive != 1;
    case M::Zero: return progressive == 0;
    case M::NotZero: return progressive != 0;
  }
  return false;
}

struct Row {
  LayoutGroup group;
  bool fieldMode;
  uint32_t scale;  // 0 = any; 4 stands for "neither 1 nor 2"
  M progressive;
  Expected e;
};

// The geometry table row by row; the first matching row applies.
const Row kRows[] = {
    // Field mode.
    {LayoutGroup::A, true, 0, M::Any, {0, 8, 8, 0, 1, 1, 2, 1, 2, 0, 0, 0, 0, 0}},
    {LayoutGroup::B, true, 0, M::Any, {kFieldGap, 8, 8, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 1}},
    {LayoutGroup::C, true, 0, M::Any, {kFieldGap, 8, 8, 0, 1, 1, 2, 1, 1, 0, 0, 0, 1, 0}},
    {LayoutGroup::D, true, 1, M::Any, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::E, true, 1, M::Any, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::D, true, 2, M::Any, {0, 8, 0, 0, 2, 2, 2, 1, 1, 2, 1, 0, 0, 0}},
    {LayoutGroup::D, true, 4, M::Any, {0, 8, 0, 0, 4, 4, 2, 2, 1, 4, 1, 0, 0, 0}},
    {LayoutGroup::E, true, 2, M::Any, {0, 8, 0, 0, 2, 2, 2, 1, 1, 2, 1, 1, 0, 0}},
    {LayoutGroup::E, true, 4, M::Any, {0, 8, 0, 0, 4, 4, 2, 2, 1, 4, 1, 1, 0, 0}},
    // Field mode clear.
    {LayoutGroup::A, false, 0, M::One, {0, 8, 8, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::A, false, 0, M::NotOne, {0, 8, 8, 0, 1, 1, 2, 1, 2, 0, 0, 0, 0, 0}},
    {LayoutGroup::B, false, 0, M::NotZero, {kFieldGap, 8, 8, 0, 1, 1, 2, 2, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::B, false, 0, M::Zero, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::C, false, 0, M::One, {kFieldGap, 8, 8, 0, 1, 1, 1, 2, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::C, false, 0, M::NotOne, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::D, false, 1, M::One, {0, 8, 8, 0, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::E, false, 1, M::One, {0, 8, 8, 1, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::D, false, 1, M::NotOne, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::E, false, 1, M::NotOne, {0, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {LayoutGroup::D, false, 2, M::One, {0, 8, 8, 0, 2, 2, 2, 2, 1, 2, 0, 0, 0, 0}},
    {LayoutGroup::E, false, 2, M::One, {0, 8, 8, 0, 2, 2, 2, 2, 1, 2, 0, 0, 0, 0}},
    {LayoutGroup::D, false, 2, M::NotOne, {0, 8, 8, 0, 2, 2, 2, 1, 1, 2, 1, 0, 0, 0}},
    {LayoutGroup::E, false, 2, M::NotOne, {0, 8, 8, 0, 2, 2, 2, 1, 1, 2, 1, 0, 0, 0}},
    {LayoutGroup::D, false, 4, M::One, {0, 8, 8, 0, 4, 4, 2, 4, 1, 4, 0, 0, 0, 0}},
    {LayoutGroup::E, false, 4, M::One, {0, 8, 8, 0, 4, 4, 2, 4, 1, 4, 0, 0, 0, 0}},
    {LayoutGroup::D, false, 4, M::NotOne, {0, 8, 8, 0, 4, 4, 2, 2, 1, 4, 1, 0, 0, 0}},
    {LayoutGroup::E, false, 4, M::NotOne, {0, 8, 8, 0, 4, 4, 2, 2, 1, 4, 1, 0, 0, 0}},
};

// Expected when no row matches. The offset is the plain 3840 * 540 = 2073600 elements, without the
// 32 elements of field gap, although makeWriter sets a gap.
constexpr Expected kDefaults = {kField, 8, 8, 0, 1, 1, 2, 2, 1, 0, 0, 0, 0, 0};

TEST(BlockGeometry, EveryLayoutGroupScaleFieldModeAndPictureKind) {
  const uint32_t layouts[] = {1, 2, 64, 4, 128, 8, 256, 16, 512, 32, 1024, 0, 3};
  for (uint32_t layout : layouts) {
    for (bool fieldMode : {false, true}) {
      for (uint32_t scale : {1u, 2u, 4u}) {
        // With field mode clear, group B splits zero from the rest and group C splits one from the
        // rest. For 2, B therefore takes its kFieldGap row and C its row with offset 0.
        for (uint32_t progressive : {0u, 1u, 2u}) {
          SCOPED_TRACE(testing::Message() << "layout " << layout << " F " << fieldMode << " S "
                                          << scale << " M " << progressive);
          auto w = makeWriter(layout, scale, progressive);
          ConvertOptions o{};
          o.fieldMode = fieldMode;
          ASSERT_EQ(w->computeBlockGeometry(&o, 2), 0);
          EXPECT_EQ(w->rowStride, 3840u);
          // A macroblock is 16 pixels wide, so 16 * 2 elements = 32, divided by the scale.
          EXPECT_EQ(w->mbElements, scale == 1 ? 32 : scale == 2 ? 16 : 8);
          const Expected* e = &kDefaults;
          for (const Row& r : kRows) {
            if (r.group == layoutGroupOf(layout) && r.fieldMode == fieldMode &&
                (r.scale == 0 || r.scale == scale) && matches(r.progressive, progressive)) {
              e = &r.e;
              break;
            }
          }
          expectGeometry(*w, *e);
        }
      }
    }
  }
}

TEST(BlockGeometry, StrideFieldOffsetAndWorkedValues) {
  // No pitch: derived from width x elements, reduced with the scale.
  auto w = makeWriter(64, 2, 1);
  // With pitch 0 the stride comes from the width: 1920 pixels * 2 elements / scale 2 = 1920.
  w->rasterRowBytes = 0;
  ASSERT_EQ(w->computeBlockGeometry(nullptr, 2), 0);
  EXPECT_EQ(w->rowStride, 1920u);
  EXPECT_EQ(w->mbElements, 16);

  // Pitch 7680 of 16-bit elements: 3840; the split 10-bit layout's field offset
  // covers 1.25 pitches.
  auto s = makeWriter(4, 1, 1);
  // Without a gap the offset is stride times half the height, 3840 * 540 = 2073600. The split
  // layout makes it 4800 * 540 = 2592000, where 4800 is 3840 * 5 / 4.
  s->fieldGap = 0;
  ConvertOptions o{};
  ASSERT_EQ(s->computeBlockGeometry(&o, 2), 0);
  EXPECT_EQ(s->fieldOffset, 2073600u);
  o.splitTenBit = 1;
  ASSERT_EQ(s->computeBlockGeometry(&o, 2), 0);
  EXPECT_EQ(s->fieldOffset, 2592000u);

  // Offsets beyond 32 bits stay exact.
  auto big = makeWriter(4, 1, 1);
  // The pitch fits in 32 bits but its product with 1000 lines does not, so the multiplication has
  // to be done in 64 bits.
  big->rasterRowBytes = 4000000000u;
  big->height = 2000;
  big->fieldGap = 0;
  ASSERT_EQ(big->computeBlockGeometry(nullptr, 1), 0);
  EXPECT_EQ(big->fieldOffset, 4000000000ull * 1000);
}

TEST(BlockGeometry, HalfCodedLayoutsDropTheLowerLinesAndBadElementSizeIsRefused) {
  // These block layouts must give 0 lower lines even where the table, built with block layout 7,
  // expects 8 at scale 1.
  for (uint32_t blockLayout : {2u, 8u}) {
    for (uint32_t layout : {1u, 4u, 16u, 32u}) {
      auto w = makeWriter(layout, 1, 1);
      w->blockLayout = blockLayout;
      ASSERT_EQ(w->computeBlockGeometry(nullptr, 2), 0);
      EXPECT_EQ(w->lowerLines, 0) << blockLayout << " " << layout;
      EXPECT_EQ(w->upperLines, 8);
    }
  }
  auto w = makeWriter(4, 1, 1);
  // A byte pitch cannot be expressed in elements of size 0, so an error code comes back instead of
  // a geometry.
  EXPECT_EQ(w->computeBlockGeometry(nullptr, 0), kConvLayoutUnsupported);
}

}  // namespace
}  // namespace kelzi
