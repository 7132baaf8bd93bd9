/*
 * Checks the forward DCT kernels for 8-bit and higher-precision samples, and the objects that wrap
 * them. Blocks go in row by row and come out in zigzag order, so expected values are placed by
 * scan position. The high kernels also take a precision step k, which divides the orthonormal
 * result by 4^k. Kernels are tested first against worked values and a floating-point reference,
 * then the factories and objects against the kernels. An object must be given its blocks per unit
 * by init, followed by selectKernel, before transformBlocks does any work.
 */
#include "transform/forward_dct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/block_patterns.h"
#include "cpu/cpu_features.h"
#include "transform/kernels/forward_transform_table.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

using Block = std::vector<int16_t>;

// The forms of the forward transform table for one instruction set.
ForwardDct8Fn forwardDct8Kernel(KernelIsa isa) { return forwardTransformKernelsFor(kernelMaskUpTo(isa)).forwardDct8; }
ForwardDctHighFn forwardDctHighKernel(KernelIsa isa) {
  return forwardTransformKernelsFor(kernelMaskUpTo(isa)).forwardDctHigh;
}

// Samples are stored as 8 * y + x. The plain function pointer accepts only lambdas without
// captures.
Block blockOf(int (*sample)(int y, int x)) {
  Block b(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b[8 * y + x] = static_cast<int16_t>(sample(y, x));
  return b;
}

Block constantBlock(int c) { return Block(64, static_cast<int16_t>(c)); }

Block run8(KernelIsa isa, const Block& in) {
  Block out(64);
  forwardDct8Kernel(isa)(in.data(), out.data(), 1);
  return out;
}

// Transforms one block; k is 0, 1 or 2 and indexes kValidBound for the sample range that the step
// covers.
Block runHigh(KernelIsa isa, const Block& in, int k) {
  Block out(64);
  forwardDctHighKernel(isa)(in.data(), out.data(), 1, k);
  return out;
}

// The list includes SSE4.1 whatever the processor has, so tests that walk it must skip that entry
// where the feature bit is missing.
const std::vector<KernelIsa> kAllIsas = {KernelIsa::kScalar, KernelIsa::kSse2, KernelIsa::kSse41};
// Samples of precision step k lie in [-bound, bound - 1].
constexpr int kValidBound[3] = {512, 2048, 4096};

TEST(ZigzagScan, FollowsTheAntiDiagonals) {
  // Each entry maps a scan position to the raster index 8 * v + u; position 4 holds 9, which is v
  // = 1, u = 1.
  const uint8_t first[] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32};
  for (size_t k = 0; k < sizeof first; ++k) EXPECT_EQ(kZigzagScan[k], first[k]) << k;
  EXPECT_EQ(kZigzagScan[62], 62);
  EXPECT_EQ(kZigzagScan[63], 63);
  // The first row (v = 0) lands at positions 0, 1, 5, 6, 14, 15, 27, 28.
  const int rowZero[] = {0, 1, 5, 6, 14, 15, 27, 28};
  for (int u = 0; u < 8; ++u) EXPECT_EQ(kZigzagScan[rowZero[u]], u);
}

TEST(ForwardDct8, ConstantBlocksGiveOnlyTheDc) {
  struct Case { int c, dc; bool restZero; };
  // The DC of a constant block is 8 * c, as in 127 * 8 = 1016. Outside -128..127 it stops at the
  // bound: 200 gives 1024 instead of 1600, and the remaining coefficients are not checked.
  const Case cases[] = {{0, 0, true},       {127, 1016, true},  {-128, -1024, true}, {50, 400, true},
                        {128, 1024, false}, {200, 1024, false}, {-129, -1024, false}};
  for (KernelIsa isa : {KernelIsa::kScalar, KernelIsa::kSse2}) {
    for (const Case& c : cases) {
      const Block out = run8(isa, constantBlock(c.c));
      EXPECT_EQ(out[0], c.dc) << kernelIsaName(isa) << " c=" << c.c;
      if (c.restZero) {
        for (int k = 1; k < 64; ++k) EXPECT_EQ(out[k], 0) << "c=" << c.c << " k=" << k;
      }
    }
  }
}

TEST(ForwardDct8, ImpulseAndRamps) {
  for (KernelIsa isa : {KernelIsa::kScalar, KernelIsa::kSse2}) {
    SCOPED_TRACE(kernelIsaName(isa));
    const Block impulse = run8(isa, blockOf([](int y, int x) { return (y == 0 && x == 0) ? 100 : 0; }));
    // An impulse of 100 in the corner reaches every frequency. The DC is 100 / 8 = 12.5, delivered
    // as 12, and the next coefficient is 17.7 * cos(pi / 16) = 17.3, delivered as 17.
    const int head[] = {12, 17, 17, 16, 24, 16, 15, 23, 23, 15, 12, 20, 21, 20, 12, 10};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(impulse[k], head[k]) << k;
    const int tail[] = {3, 2, 2, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(impulse[60 + k], tail[k]) << 60 + k;

    // Subtracting 56 = 16 * 3.5 centres the ramp on zero, so the DC and the even frequencies
    // vanish and only u = 1, 3, 5 and 7 remain.
    const Block horizontal = run8(isa, blockOf([](int, int x) { return 16 * x - 56; }));
    const Block vertical = run8(isa, blockOf([](int y, int) { return 16 * y - 56; }));
    Block wantH(64, 0), wantV(64, 0);
    const int values[] = {-292, -30, -9, -2};
    // Scan positions of the odd frequencies in the first row and in the first column. The vertical
    // ramp is the transposed block and must give the same four values.
    const int hPos[] = {1, 6, 15, 28}, vPos[] = {2, 9, 20, 35};
    for (int i = 0; i < 4; ++i) {
      wantH[hPos[i]] = static_cast<int16_t>(values[i]);
      wantV[vPos[i]] = static_cast<int16_t>(values[i]);
    }
    EXPECT_EQ(horizontal, wantH);
    EXPECT_EQ(vertical, wantV);
  }
}

TEST(ForwardDctHigh, ConstantBlocksScaleByPrecisionStep) {
  struct Case { int k, c, dc; };
  // The DC is 8 * c / 4^k: 100 gives 800, 200 and 50 for the three steps. Where a half is left it
  // goes towards zero, so 3 at k = 2 is 1.5 and comes out as 1, and -3 as -1.
  const Case cases[] = {{0, 100, 800},   {0, 511, 4088}, {0, -512, -4096}, {1, 100, 200},
                        {1, 2047, 4094}, {1, -2048, -4096}, {2, 100, 50},  {2, 3, 1},
                        {2, -3, -1},     {2, 4095, 2047}, {2, -4096, -2048}};
  for (KernelIsa isa : kAllIsas) {
    // Running the SSE4.1 kernel on a processor without those instructions would end the test
    // program, so the case is passed over.
    if (isa == KernelIsa::kSse41 && !(getCpuFeatureMask() & kCpuSse41)) continue;
    for (const Case& c : cases) {
      const Block out = runHigh(isa, constantBlock(c.c), c.k);
      Block want(64, 0);
      want[0] = static_cast<int16_t>(c.dc);
      EXPECT_EQ(out, want) << kernelIsaName(isa) << " k=" << c.k << " c=" << c.c;
    }
  }
}

TEST(ForwardDctHigh, ImpulseRampAndCosine) {
  initCpuFeatures();
  for (KernelIsa isa : kAllIsas) {
    if (isa == KernelIsa::kSse41 && !(getCpuFeatureMask() & kCpuSse41)) continue;
    SCOPED_TRACE(kernelIsaName(isa));
    const int rowZero[] = {0, 1, 5, 6, 14, 15, 27, 28};
    const Block impulse = runHigh(isa, blockOf([](int y, int x) { return (y == 0 && x == 0) ? 100 : 0; }), 0);
    const int head[] = {12, 17, 17, 16, 24, 16};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(impulse[k], head[k]) << k;
    const int firstRow[] = {12, 17, 16, 15, 12, 10, 7, 3};
    for (int u = 0; u < 8; ++u) EXPECT_EQ(impulse[rowZero[u]], firstRow[u]) << u;

    const Block ramp = runHigh(isa, blockOf([](int, int x) { return 10 * x; }), 0);
    Block want(64, 0);
    // The ramp 0, 10, ..., 70 has a mean of 35, hence the DC of 8 * 35 = 280. It is antisymmetric
    // about that mean, which leaves the other even frequencies at zero.
    const int rampRow[] = {280, -182, 0, -19, 0, -6, 0, -1};
    for (int u = 0; u < 8; ++u) want[rowZero[u]] = static_cast<int16_t>(rampRow[u]);
    EXPECT_EQ(ramp, want);

    const Block cosine = runHigh(isa, blockOf([](int, int x) {
      return static_cast<int>(std::lround(200.0 * std::cos((2 * x + 1) * M_PI / 16.0)));
    }), 0);
    Block wantCos(64, 0);
    // The block is the u = 1 basis function, so only scan position 1 is filled. Exact samples
    // would give 1131.4; rounding them to 196, 166, 111 and 39 brings it to 1130.
    wantCos[1] = 1130;
    EXPECT_EQ(cosine, wantCos);
  }
}

TEST(ForwardDctTwins, ExactResultDiffersFromTheTransformByLessThanOneUnit) {
  // Over the valid range each 10/12-bit coefficient is within one unit of the
  // orthonormal DCT divided by 4^k.
  for (int k = 0; k < 3; ++k) {
    const int bound = kValidBound[k];
    const Block in = test::randomBlocks(500, -bound, bound - 1, 5 + k);
    Block out(in.size());
    // Only the scalar kernel is measured against the reference here.
    forwardDctHighScalar(in.data(), out.data(), in.size() / 64, k);
    double worst = 0;
    for (size_t b = 0; b < in.size() / 64; ++b) {
      for (int pos = 0; pos < 64; ++pos) {
        // The output is in scan order, so each position is turned back into its vertical and
        // horizontal frequency before the cosine sum is formed.
        const int v = kZigzagScan[pos] / 8, u = kZigzagScan[pos] % 8;
        double sum = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            sum += in[64 * b + 8 * y + x] * std::cos((2 * x + 1) * u * M_PI / 16) *
                   std::cos((2 * y + 1) * v * M_PI / 16);
        // The orthonormal weights: a constant block of 100 sums to 6400, and 0.25 * 0.5 * 6400 =
        // 800, the DC expected at k = 0 above.
        const double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
        const double exact = 0.25 * cu * cv * sum / std::pow(4.0, k);
        worst = std::max(worst, std::fabs(exact - out[64 * b + pos]));
      }
    }
    EXPECT_LT(worst, 1.0) << "k=" << k;
  }
}

TEST(ForwardDctFactories, LevelsAndDepthPairs) {
  initCpuFeatures();
  const bool sse41 = getCpuFeatureMask() & kCpuSse41;
  const bool avx2 = highestKernelIsa(getCpuFeatureMask()) == KernelIsa::kAvx2;
  struct LevelCase { int level; bool made; KernelIsa high; KernelIsa eight; };
  // Levels 0, 3 and 4 yield an object, the others null. Level 4 takes the best kernel the
  // processor offers; the 8-bit transform goes from AVX2 straight to SSE2, with no SSE4.1 step
  // between.
  const LevelCase levels[] = {
      {0, true, KernelIsa::kScalar, KernelIsa::kScalar},
      {3, true, KernelIsa::kSse2, KernelIsa::kSse2},
      {4, true, avx2 ? KernelIsa::kAvx2 : sse41 ? KernelIsa::kSse41 : KernelIsa::kSse2,
       avx2 ? KernelIsa::kAvx2 : KernelIsa::kSse2},
      {1, false, {}, {}}, {2, false, {}, {}}, {5, false, {}, {}}, {-1, false, {}, {}}};
  for (const LevelCase& c : levels) {
    auto high = createForwardDct12(c.level);
    auto eight = createForwardDct8(c.level);
    ASSERT_EQ(high != nullptr, c.made) << c.level;
    ASSERT_EQ(eight != nullptr, c.made) << c.level;
    if (!c.made) continue;
    EXPECT_EQ(high->isa(), c.high);
    EXPECT_EQ(eight->isa(), c.eight);
    EXPECT_EQ(high->blocksPerUnit(), 0);
    EXPECT_FALSE(high->initialised());
  }

  // SSE4.1 kernels are chosen by the real feature bit: a level-4 request on a
  // processor reporting only SSE4.2 falls back to SSE2.
  setCpuFeatureOverride(kCpuSse2 | kCpuSse3 | kCpuSsse3 | kCpuSse42);
  EXPECT_EQ(createForwardDct10(4)->isa(), KernelIsa::kSse2);
  // The check before this is an EXPECT, which does not leave the test on a mismatch, so the
  // override is still lifted.
  clearCpuFeatureOverride();

  struct PairCase { int coded, stream, k; };  // k -1: the 8-bit transform, -2: none
  // For the pairs that use a high kernel, k is half the difference in bits: 8 and 12 give 2, a
  // division by 16. A stream shallower than the coded depth has no transform, nor has 12 with 12
  // or 16 with 16.
  const PairCase pairs[] = {{8, 8, -1}, {10, 10, 0}, {8, 10, 1}, {10, 12, 1}, {8, 12, 2},
                            {10, 8, -2}, {12, 12, -2}, {12, 10, -2}, {16, 16, -2}};
  // Samples within -128..127 are valid for every transform in the table, so one block serves all
  // pairs.
  const Block in = test::randomBlocks(1, -128, 127, 3);
  for (const PairCase& p : pairs) {
    auto t = createForwardDctForDepths(p.coded, p.stream, 3);
    ASSERT_EQ(t != nullptr, p.k != -2) << p.coded << "," << p.stream;
    if (!t) continue;
    t->init(DctSettings{1});
    t->selectKernel(true);
    Block got(64), want(64);
    t->transformBlocks(in.data(), got.data(), 1);
    if (p.k == -1)
      forwardDct8Scalar(in.data(), want.data(), 1);
    else
      forwardDctHighScalar(in.data(), want.data(), 1, p.k);
    // The object was made at level 3 and so runs SSE2 code, while the expected block comes from
    // the scalar kernel; equality confirms both the chosen step and the agreement of the two.
    EXPECT_EQ(got, want) << p.coded << "," << p.stream;
  }
}

TEST(ForwardDctObjects, TransformExactlyTheirUnitsInPlaceOrNot) {
  for (int level : {0, 3, 4}) {
    for (auto make : {createForwardDct8, createForwardDct10, createForwardDct10to12, createForwardDct12}) {
      auto t = make(level);
      ASSERT_TRUE(t);
      const Block in = test::randomBlocks(8, -128, 127, 9);
      Block out(in.size(), 0x5a5a);

      // Before init blocksPerUnit is 0: nothing is written.
      EXPECT_EQ(t->transformBlocks(in.data(), out.data(), 2), 0);
      EXPECT_EQ(out, Block(in.size(), 0x5a5a));

      // Three blocks per unit, so the two units requested below cover six of the eight blocks and
      // leave the last two as a guard area.
      t->init(DctSettings{3});
      t->selectKernel(true);
      EXPECT_EQ(t->transformBlocks(in.data(), out.data(), 0), 0);
      EXPECT_EQ(out, Block(in.size(), 0x5a5a));
      EXPECT_EQ(t->transformBlocks(in.data(), out.data(), 2), 0);
      for (size_t i = 6 * 64; i < out.size(); ++i) ASSERT_EQ(out[i], 0x5a5a) << "past block 5: " << i;

      Block inPlace = in;
      t->transformBlocks(inPlace.data(), inPlace.data(), 2);
      // Only the six transformed blocks are compared, because the last two still hold input
      // samples in one buffer and the fill value in the other.
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + 6 * 64, inPlace.begin()));
      // A null source is reported as -2, unlike the call before init, which returns 0 and writes
      // nothing.
      EXPECT_EQ(t->transformBlocks(nullptr, out.data(), 1), -2);
    }
  }
}

}  // namespace
}  // namespace kelzi
