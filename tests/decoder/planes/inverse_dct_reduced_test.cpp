/*
 * Checks the reduced inverse DCT stages, which turn 8 x 8 coefficient blocks into half or quarter
 * size samples. Most tests configure a stage, process a block and compare the output with an
 * arrangement built by hand from the raw 8 x 4 samples of the reduced kernel. The kernel itself is
 * checked against a floating-point transform. Output buffers start filled with a marker value, so
 * words that a stage must leave alone are checked as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decoder/planes/inverse_dct_reduced_stages.h"
#include "decoder/planes/plane_stage_factories.h"
#include "support/block_patterns.h"

namespace kelzi {
namespace {

using Coeffs = std::vector<int16_t>;
using Words = std::vector<uint16_t>;

// Reverses the three bits of an index: 1 and 4 swap, 3 and 6 swap, and 0, 2, 5 and 7 stay. It is
// its own inverse, so it maps frequency to stored position and back.
constexpr int rev3(int v) { return ((v & 1) << 2) | (v & 2) | ((v >> 2) & 1); }

// Element of horizontal frequency u and vertical frequency v.
int at(int u, int v) { return 8 * rev3(u) + rev3(v); }

// A block with one nonzero coefficient. The value is narrowed to 16 bits, so callers pass values
// within the int16_t range.
Coeffs single(int element, int value) {
  Coeffs c(64, 0);
  c[element] = static_cast<int16_t>(value);
  return c;
}

// The settings a test varies for one stage. With profileFlag 1 only one row parity is kept, and
// frameLayout decides which.
struct Config {
  ReducedDepth depth;
  uint32_t scale;
  uint32_t profileFlag;
  uint32_t frameLayout;
};

// One block through a stage with block output; words the stage does not write
// keep the 0xEEEE they started with.
Words runBlock(const Config& c, const Coeffs& coeffs, bool luma, KernelIsa isa = KernelIsa::kSse2) {
  // A fresh stage for each call keeps one configuration from affecting the next. configure() must
  // succeed before process() is called.
  auto stage = createInverseDctReducedStage(c.depth, isa);
  PlaneStageConfig cfg = makeDecoderPlaneStageConfig(c.frameLayout, c.scale, c.profileFlag, false, 64, 4);
  EXPECT_EQ(stage->configure(cfg), 0);
  // Only the first entry matters here, since one block is processed. Code 1 selects the luma
  // transform and code 2 the chroma one.
  const BlockComponentTable table = {static_cast<uint8_t>(luma ? 1 : 2), 0, 0, 0};
  Words out(64, 0xEEEE);
  EXPECT_EQ(stage->process(coeffs.data(), out.data(), 1, table.data(), nullptr), 0);
  return out;
}

// Runs the reduced kernel straight from the transform table, without a stage. The result is 8 rows
// of 4 samples, before any store shift or row selection, and serves as the reference for the stage
// output.
std::vector<int16_t> samplesOf(ReducedDepth depth, KernelIsa isa, const Coeffs& c, bool luma) {
  std::vector<int16_t> s(32);
  (InverseTransformTables::forMask(kernelMaskUpTo(isa)).*reducedKernelEntry(depth))(c.data(), s.data(), luma);
  return s;
}

// A block with only a DC is flat, so each written word has the same value whatever rows are picked
// or averaged, apart from the zero words and the 8-bit mean handled below.
TEST(InverseDctReduced, DcBlocksGiveTheMidLevelPlusAnEighthOnEveryPathAndSize) {
  // 8 bits: 128 + F/8 rounded half up, clamped; stored << 6. 10 bits: 512 + F/8, << 4.
  struct Case { ReducedDepth depth; int dc; uint16_t word; };
  // DC 12 at 8 bits is 1.5, rounded to 2, and (128 + 2) << 6 = 8320. DC -4 is -0.5, which rounds
  // up to 0 and gives 8192. The range ends are pinned too: 2047 gives the top value 16320, while
  // 2048 gives 0 and -2049 gives 16320, the opposite ends.
  const Case cases[] = {{ReducedDepth::k8, 4, 8256},     {ReducedDepth::k8, -4, 8192},  {ReducedDepth::k8, 12, 8320},
                        {ReducedDepth::k8, 1023, 16320}, {ReducedDepth::k8, 2047, 16320}, {ReducedDepth::k8, -1024, 0},
                        {ReducedDepth::k8, 0, 8192},     {ReducedDepth::k8, 2048, 0},    {ReducedDepth::k8, -2049, 16320},
                        {ReducedDepth::k10, 4, 8208},    {ReducedDepth::k10, -4, 8192},  {ReducedDepth::k10, 0, 8192},
                        {ReducedDepth::k10, 80, 8352},   {ReducedDepth::k10, 4095, 16368}, {ReducedDepth::k10, -4096, 0}};
  for (const Case& k : cases) {
    for (uint32_t scale : {2u, 4u}) {
      for (uint32_t pf : {0u, 1u}) {
        for (bool luma : {false, true}) {
          SCOPED_TRACE(testing::Message() << "depth " << int(k.depth) << " dc " << k.dc << " s" << scale << " pf" << pf
                                          << (luma ? " luma" : " chroma"));
          const Words out = runBlock({k.depth, scale, pf, 512}, single(0, k.dc), luma);
          // Half size writes 4 words for each kept row, so 32 for eight rows and 16 for four.
          // Quarter size writes groups of eight words, two groups with flag 0 and one with flag 1.
          const int written = scale == 2 ? (pf ? 16 : 32) : (pf ? 8 : 16);
          for (int w = 0; w < written; ++w) {
            // Quarter-size luma groups end in four zero words; the 10-bit
            // frame-picture luma mean is in 8-bit steps (<< 6).
            const bool zero = scale == 4 && luma && (w % 8) >= 4;
            uint16_t want = zero ? 0 : k.word;
            // Dropping to 8 bits loses the two low bits of the sample: 513 becomes 128, so the
            // word 8208 turns into 8192.
            if (!zero && k.depth == ReducedDepth::k10 && scale == 4 && luma && pf) want = (k.word >> 6) << 6;
            ASSERT_EQ(out[w], want) << "word " << w;
          }
          // Words beyond the written count must still hold the marker, which catches a stage that
          // writes a full 64-word slot.
          for (int w = written; w < 64; ++w) ASSERT_EQ(out[w], 0xEEEE) << "word " << w;
        }
      }
    }
  }
}

// The output arrangements, against the kernel's 8 x 4 samples.
TEST(InverseDctReduced, RowGroupsPairsAndBoxesByScaleAndPictureKind) {
  const Coeffs c = test::randomBlocks(1, -150, 150, 5);
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    // Both shifts bring the samples to the same 14-bit scale: 8 bits + 6 and 10 bits + 4.
    const int store = depth == ReducedDepth::k8 ? 6 : 4;
    for (bool luma : {false, true}) {
      const std::vector<int16_t> s = samplesOf(depth, KernelIsa::kScalar, c, luma);
      auto word = [&](int y, int x) { return static_cast<uint16_t>(s[4 * y + x] << store); };
      // Mean of a 2 x 2 box. Shifting the sum by two less than the store shift divides by 4
      // without losing the fraction: 8-bit samples adding up to 403 give 403 << 4 = 6448, which is
      // 100.75 * 64.
      auto box = [&](int r1, int r2, int x) {
        return static_cast<uint16_t>((s[4 * r1 + x] + s[4 * r1 + x + 1] + s[4 * r2 + x] + s[4 * r2 + x + 1])
                                     << (store - 2));
      };
      // Expected eight words of one quarter-size group, made from row pairs a and b. Chroma takes
      // columns 0 and 2 of the first row of each pair, ignores the second row, and fills the last
      // four words with repeats of column 0. Luma averages both rows and ends in zeros.
      auto group = [&](int a1, int a2, int b1, int b2, bool meanIn8Bits) {
        if (!luma) {
          return Words{word(a1, 0), word(a1, 2), word(b1, 0), word(b1, 2), word(a1, 0), word(a1, 0), word(b1, 0),
                       word(b1, 0)};
        }
        if (meanIn8Bits) {
          // The order of rounding matters: samples drop to 8 bits, the vertical mean truncates,
          // and only the horizontal mean rounds up. Rows 513 and 519 give 128 and 129, whose mean
          // is 128; with a right-hand column of 129 the result is 129.
          auto mean = [&](int r1, int r2, int x) {
            const int c0 = ((s[4 * r1 + x] >> 2) + (s[4 * r2 + x] >> 2)) >> 1;
            const int c1 = ((s[4 * r1 + x + 1] >> 2) + (s[4 * r2 + x + 1] >> 2)) >> 1;
            return static_cast<uint16_t>(((c0 + c1 + 1) >> 1) << 6);
          };
          return Words{mean(a1, a2, 0), mean(a1, a2, 2), mean(b1, b2, 0), mean(b1, b2, 2), 0, 0, 0, 0};
        }
        return Words{box(a1, a2, 0), box(a1, a2, 2), box(b1, b2, 0), box(b1, b2, 2), 0, 0, 0, 0};
      };
      auto rows = [&](std::initializer_list<int> list) {
        Words w;
        for (int y : list)
          for (int x = 0; x < 4; ++x) w.push_back(word(y, x));
        return w;
      };
      auto concat = [](Words a, const Words& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
      };
      const bool avg10 = depth == ReducedDepth::k10;
      struct Case { uint32_t scale, pf, layout; Words want; };
      // With flag 0 all rows are used, the even output rows first and then the odd ones; quarter
      // size averages neighbouring rows such as 0 and 1. With flag 1 layouts 16 and 512 keep the
      // even rows, 32 and 1024 the odd ones, and quarter size averages rows of the same parity,
      // such as 0 and 2.
      const Case cases[] = {
          {2, 0, 16, rows({0, 2, 4, 6, 1, 3, 5, 7})},
          {2, 1, 512, rows({0, 2, 4, 6})},
          {2, 1, 16, rows({0, 2, 4, 6})},
          {2, 1, 1024, rows({1, 3, 5, 7})},
          {2, 1, 32, rows({1, 3, 5, 7})},
          {4, 0, 32, concat(group(0, 1, 4, 5, false), group(2, 3, 6, 7, false))},
          {4, 1, 512, group(0, 2, 4, 6, avg10)},
          {4, 1, 1024, group(1, 3, 5, 7, avg10)},
      };
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << int(depth) << (luma ? " luma" : " chroma") << " s" << k.scale
                                        << " pf" << k.pf << " layout " << k.layout);
        const Words out = runBlock({depth, k.scale, k.pf, k.layout}, c, luma);
        EXPECT_EQ(Words(out.begin(), out.begin() + k.want.size()), k.want);
        EXPECT_EQ(Words(out.begin() + k.want.size(), out.end()), Words(64 - k.want.size(), 0xEEEE));
      }
    }
  }
}

// The reduced transforms approximate the low-frequency corner of the full one:
// chroma the full block's columns 0, 2, 4, 6, luma the half-width picture of
// the four lowest horizontal frequencies (DC to DC exactly as above). Every
// block of random coefficients at all 64 positions stays within a few steps.
TEST(InverseDctReduced, ApproximatesTheFloatTransformOfTheLowFrequencyCorner) {
  const double pi = std::acos(-1.0);
  // The usual DCT weight, which makes the zero frequency sqrt(1/2) of the others. Together with
  // the two factors of 0.5 it gives a DC gain of 1/8.
  auto cu = [](int u) { return u == 0 ? std::sqrt(0.5) : 1.0; };
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    const double mid = depth == ReducedDepth::k8 ? 128 : 512, maxValue = depth == ReducedDepth::k8 ? 255 : 1023;
    int worst[2] = {0, 0};
    const Coeffs blocks = test::randomBlocks(400, -60, 60, 9);
    for (size_t b = 0; b < 400; ++b) {
      const Coeffs c(blocks.begin() + 64 * b, blocks.begin() + 64 * (b + 1));
      for (bool luma : {false, true}) {
        const std::vector<int16_t> s = samplesOf(depth, KernelIsa::kScalar, c, luma);
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 4; ++x) {
            double f = 0;
            for (int v = 0; v < 8; ++v) {
              const double vert = 0.5 * cu(v) * std::cos((2 * y + 1) * v * pi / 16);
              for (int u = 0; u < (luma ? 4 : 8); ++u) {
                // The luma basis is a 4-point cosine but keeps the 8-point factor 0.5, so DC 80
                // still adds 10 to each sample. Chroma evaluates the 8-point basis at column 2 *
                // x.
                const double horiz = luma ? 0.5 * cu(u) * std::cos((2 * x + 1) * u * pi / 8)
                                          : 0.5 * cu(u) * std::cos((2 * (2 * x) + 1) * u * pi / 16);
                f += c[at(u, v)] * horiz * vert;
              }
            }
            const double want = std::min(maxValue, std::max(0.0, mid + f));
            // The distance is rounded to whole steps, so an error of 2.4 counts as 2. worst is
            // indexed by the luma flag: 0 is chroma, 1 is luma.
            const int diff = static_cast<int>(std::lround(std::fabs(want - s[4 * y + x])));
            worst[luma] = std::max(worst[luma], diff);
          }
        }
      }
    }
    // Measured: 2 and 2 steps at 8 bits; 4 and 5 at 10 bits, where the 16-bit
    // arithmetic carries two bits more of the sample in the same width.
    const int bound = depth == ReducedDepth::k8 ? 2 : 6;
    EXPECT_LE(worst[0], bound) << "chroma, depth " << int(depth);
    EXPECT_LE(worst[1], bound) << "luma, depth " << int(depth);
  }
}

TEST(InverseDctReduced, LumaIgnoresTheUpperHorizontalFrequencies) {
  Coeffs low = test::randomBlocks(1, -300, 300, 11);
  Coeffs high = low;
  // Stored rows 1, 3, 5 and 7 hold horizontal frequencies 4, 6, 5 and 7 because of the
  // bit-reversed order. Together they form the upper half that luma must not read.
  for (int k : {1, 3, 5, 7})
    for (int c = 0; c < 8; ++c) high[8 * k + c] = static_cast<int16_t>(c * 37 - 100);
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    EXPECT_EQ(samplesOf(depth, KernelIsa::kSse2, low, true), samplesOf(depth, KernelIsa::kSse2, high, true));
    // Chroma does use these frequencies, so its output has to change. Without this check the luma
    // comparison could pass merely because the altered coefficients had no effect.
    EXPECT_NE(samplesOf(depth, KernelIsa::kSse2, low, false), samplesOf(depth, KernelIsa::kSse2, high, false));
  }
}

// With flag 1 the layout must say which row parity to keep, and 64 does not. With flag 0 both
// parities are written, so the same layout is accepted. Planar output exists only for the 8-bit
// depth.
TEST(InverseDctReduced, ConfigurationsWithoutADefinedResultAreRefused) {
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    auto stage = createInverseDctReducedStage(depth, KernelIsa::kSse2);
    EXPECT_EQ(stage->configure(makeDecoderPlaneStageConfig(512, 1, 1, false, 64, 8)), -1);   // full size
    EXPECT_EQ(stage->configure(makeDecoderPlaneStageConfig(64, 2, 1, false, 64, 8)), -1);    // which rows?
    EXPECT_EQ(stage->configure(makeDecoderPlaneStageConfig(64, 2, 0, false, 64, 8)), 0);     // field pictures
    EXPECT_EQ(stage->configure(makeDecoderPlaneStageConfig(512, 4, 1, true, 64, 8)), depth == ReducedDepth::k8 ? 0 : -1);
  }
}

TEST(InverseDctReduced, PlanarOutputPlacesOneMacroblockInThe8BitPlanes) {
  constexpr uint32_t kWidth = 64, kLines = 16;
  const Coeffs mb = test::randomBlocks(8, -200, 200, 13);
  const BlockComponentTable table = makeBlockComponentTable(8);
  for (uint32_t scale : {2u, 4u}) {
    for (uint32_t pf : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "s" << scale << " pf" << pf);
      auto stage = createInverseDctReducedStage(ReducedDepth::k8, KernelIsa::kSse2);
      ASSERT_EQ(stage->configure(makeDecoderPlaneStageConfig(pf ? 1024 : 16, scale, pf, true, kWidth, 8)), 0);
      // Geometry of the planes in 8-bit samples. At scale 2 luma is 32 wide and 16 lines high, and
      // flag 1 halves the lines because one field is dropped. Each chroma plane is half as wide
      // and equally high.
      const size_t py = kWidth / scale, pc = py / 2;
      const size_t lines = (scale == 2 ? kLines : kLines / 2) >> pf;
      std::vector<uint8_t> planes(py * lines + 2 * pc * lines + 16, 0xEE);
      PlaneStageOptions o;
      // The option counts two units for each output column: at scale 2 it is 32, while the
      // macroblock starts at column 16, which is x0 below.
      o.planeColumnOffset = 32 * 2 / scale;  // macroblock 2 of the row
      ASSERT_EQ(stage->process(mb.data(), planes.data(), 8, table.data(), &o), 0);
      std::vector<uint8_t> want(planes.size(), 0xEE);
      const size_t w = 8 / scale, h = (16 / scale) >> pf;  // block width, block height
      const size_t x0 = 2 * 16 / scale;
      // Flag 1 is paired with layout 1024 above, so the kept rows are the odd ones: 1, 3, 5, 7.
      const int first = pf ? 1 : 0, step = pf ? 2 : 1;
      for (int i = 0; i < 8; ++i) {
        const bool luma = i < 4;
        const std::vector<int16_t> s = samplesOf(ReducedDepth::k8, KernelIsa::kScalar,
                                                 Coeffs(mb.begin() + 64 * i, mb.begin() + 64 * (i + 1)), luma);
        size_t base, pitch;
        // Blocks 0 to 3 form a 2 x 2 luma square. Blocks 4 and 5 are stacked in the first chroma
        // plane, 6 and 7 in the second, at half the luma column.
        if (luma) {
          base = x0 + (i & 1) * w + (i >> 1) * h * py;
          pitch = py;
        } else {
          base = py * lines + (i >= 6 ? pc * lines : 0) + x0 / 2 + (i & 1) * h * pc;
          pitch = pc;
        }
        for (size_t j = 0; j < h; ++j) {
          for (size_t x = 0; x < w; ++x) {
            int v;
            if (scale == 2) {
              v = s[4 * (first + step * j) + x];
            } else {
              // Rows of the box: with flag 1, rows 1 and 3 and then 5 and 7; with flag 0, rows 0
              // and 1, then 2 and 3, and so on.
              const int r1 = pf ? first + 4 * static_cast<int>(j) : 2 * static_cast<int>(j);
              const int r2 = r1 + (pf ? 2 : 1);
              // Here the luma mean is truncated to a whole 8-bit value, so a sum of 403 gives 100.
              // Chroma takes the first sample of the box without averaging.
              v = luma ? (s[4 * r1 + 2 * x] + s[4 * r1 + 2 * x + 1] + s[4 * r2 + 2 * x] + s[4 * r2 + 2 * x + 1]) / 4
                       : s[4 * r1 + 2 * x];
            }
            want[base + j * pitch + x] = static_cast<uint8_t>(v);
          }
        }
      }
      EXPECT_EQ(planes, want);
      // A column past the planes is refused with nothing written.
      o.planeColumnOffset = 32 * 4 * 2 / scale;
      // The offset is now 128 at scale 2, which means column 64 in planes only 32 wide. At scale 4
      // it is 64, column 32 of 16.
      std::vector<uint8_t> untouched(planes.size(), 0xEE);
      EXPECT_EQ(stage->process(mb.data(), untouched.data(), 8, table.data(), &o), -3);
      EXPECT_EQ(untouched, std::vector<uint8_t>(planes.size(), 0xEE));
    }
  }
}

}  // namespace
}  // namespace kelzi
