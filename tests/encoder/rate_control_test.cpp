#include "encoder/rate_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/status_text.h"

namespace kelzi {
namespace {

struct Field {
  unsigned rows = 3, perRow = 4;
  std::vector<uint16_t> q, bits;
  std::vector<uint32_t> offsets, sizes;
  FieldLayoutInput in;
  Field(uint16_t startBits, uint32_t share) : q(12, 0), bits(12, startBits), offsets(3), sizes(3) {
    in.rows = rows;
    in.mbPerRow = perRow;
    in.quantIndex = q.data();
    in.macroblockBits = bits.data();
    in.headerBytes = 640;
    in.shareBytes = share;
    // Each index step halves the macroblock.
    in.recount = [this](unsigned m, unsigned newQ) { return uint32_t{bits[m]} >> (newQ - q[m]); };
  }
};

TEST(RateControl, FittingFieldKeepsIndicesAndRunningOffsets) {
  Field f(100, 640 + 3 * 60 + 4);  // 4 x (100 + 12) = 448 bits = 56 bytes per row
  const FieldLayoutResult r = layoutField(f.in, f.offsets.data(), f.sizes.data());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, 0u);
  EXPECT_EQ(r.codedBytes, 168u);
  EXPECT_EQ(f.offsets, (std::vector<uint32_t>{0, 56, 112}));
  EXPECT_EQ(f.sizes, (std::vector<uint32_t>{56, 56, 56}));
  for (uint16_t v : f.q) EXPECT_EQ(v, 0);
}

TEST(RateControl, OverBudgetFieldRaisesLeadingMacroblocks) {
  Field f(100, 640 + 168 + 4 - 1);  // one byte short
  const FieldLayoutResult r = layoutField(f.in, f.offsets.data(), f.sizes.data());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, 1u);
  EXPECT_LE(640 + r.codedBytes + 4, 640u + 168 + 4 - 1);
  // Saving 8 bits + 12 per macroblock = 152 bits: three raised macroblocks save 150, the fourth passes it.
  EXPECT_EQ(f.q, (std::vector<uint16_t>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.offsets[1], f.sizes[0]);
  EXPECT_EQ(f.offsets[2], f.sizes[0] + f.sizes[1]);
}

TEST(RateControl, HopelessFieldIsAnOverflowAndIndicesStopAtTheCap) {
  Field f(4000, 700);
  f.in.maxQuantIndex = 9;
  f.in.recount = [](unsigned, unsigned) { return 4000u; };  // nothing helps
  const FieldLayoutResult r = layoutField(f.in, f.offsets.data(), f.sizes.data());
  EXPECT_EQ(r.status, CodecEncodeBufferOverflow);
  for (uint16_t v : f.q) EXPECT_EQ(v, 9);
}

TEST(RateControl, ARecountAboveTheOldCountDoesNotStopTheRaise) {
  // The first raise costs more than it saves; a wrapping saving would stop the pass there.
  Field f(100, 640 + 120 + 4);
  f.in.recount = [&f](unsigned m, unsigned) { return m == 0 ? uint32_t{f.bits[0]} + 50 : 10u; };
  const FieldLayoutResult r = layoutField(f.in, f.offsets.data(), f.sizes.data());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.passes, 1u);
  EXPECT_GE(f.q[1], 1);
}

}  // namespace
}  // namespace kelzi
