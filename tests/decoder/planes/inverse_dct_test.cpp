/*
 * Checks the full-size inverse DCT kernels for 8-bit and for 10/12-bit samples against literal
 * values. Small helpers fetch a kernel from the transform table for a given instruction set and
 * run it on one block. The same expectations are applied to each instruction set tried, so the
 * SIMD forms must match the scalar one bit for bit. Much of the data sits on rounding ties and
 * clamping limits, where such forms are most likely to differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder/planes/inverse_dct_full_stages.h"
#include "support/block_patterns.h"
#include "cpu/cpu_features.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {
namespace {

using Coeffs = std::vector<int16_t>;
using Samples = std::vector<uint16_t>;

// The forms of the inverse transform table for one instruction set.
InverseDct8Fn inverseDct8Kernel(KernelIsa isa) { return inverseTransformKernelsFor(kernelMaskUpTo(isa)).inverseDct8; }
InverseDctHighFn inverseDctHighKernel(KernelIsa isa) {
  return inverseTransformKernelsFor(kernelMaskUpTo(isa)).inverseDctHigh;
}

Coeffs single(int element, int value) {
  Coeffs c(64, 0);
  c[element] = static_cast<int16_t>(value);
  return c;
}

// The default shift 6 gives the word scale of block output. Shift 2 gives the scale used in
// planes.
Samples run8(KernelIsa isa, const Coeffs& c, int shift = 6) {
  Samples out(64);
  inverseDct8Kernel(isa)(c.data(), out.data(), shift);
  return out;
}

// The output step carries the rounding and the shifts that set one stream and profile pairing
// apart from another, so a single kernel serves them all.
Samples runHigh(KernelIsa isa, const Coeffs& c, const InverseDctOutputStep& step) {
  Samples out(64);
  inverseDctHighKernel(isa)(c.data(), out.data(), step);
  return out;
}

// Instruction sets to try on the 10/12-bit kernel. initCpuFeatures() has to run before the mask is
// read. SSE4.1 is added only if the processor reports it, since running it elsewhere would stop
// the test with an illegal instruction.
std::vector<KernelIsa> highIsas() {
  initCpuFeatures();
  std::vector<KernelIsa> isas{KernelIsa::kScalar, KernelIsa::kSse2};
  if (getCpuFeatureMask() & kCpuSse41) isas.push_back(KernelIsa::kSse41);
  return isas;
}

// Samples of a block whose rows hold `even` in rows 0, 2, 4, 6 and `odd` in rows 1, 3, 5, 7.
Samples byRowParity(uint16_t even, uint16_t odd) {
  Samples s(64);
  for (int i = 0; i < 64; ++i) s[i] = ((i / 8) & 1) ? odd : even;
  return s;
}

TEST(InverseDct8, DcAndSingleFrequencyBlocks) {
  struct Case { int dc; uint16_t even, odd; };
  // A sample is 128 + DC / 8, clamped to 0..255 and stored << 6. Ties depend on the row: DC 100 is
  // 12.5, which gives 141 (9024) in even rows and 140 (8960) in odd rows. The extreme DC values
  // check that intermediate sums saturate and do not wrap.
  const Case cases[] = {{0, 8192, 8192},      {8, 8256, 8256},     {4, 8256, 8192},     {-4, 8192, 8128},
                        {100, 9024, 8960},    {1023, 16320, 16320}, {2040, 16320, 16320}, {32767, 16320, 16320},
                        {-1024, 0, 0},        {-32768, 0, 0},       {5000, 16320, 16320}};
  for (KernelIsa isa : {KernelIsa::kScalar, KernelIsa::kSse2}) {
    SCOPED_TRACE(kernelIsaName(isa));
    for (const Case& c : cases) EXPECT_EQ(run8(isa, single(0, c.dc)), byRowParity(c.even, c.odd)) << "DC " << c.dc;

    // Horizontal frequency 1 sits at stored row 4 (rev3(1)), word 0; vertical
    // frequency 1 at stored row 0, word 4.
    const int profile[] = {163, 157, 148, 135, 121, 108, 99, 93};
    // Coefficient 200 at frequency 1 is a cosine of height 200 / (4 * sqrt(2)) = 35.36 around 128.
    // The first sample is 128 + 35.36 * cos(pi / 16) = 162.7, stored as 163. Swapping the two
    // frequencies would transpose the picture.
    const Samples horizontal = run8(isa, single(8 * 4 + 0, 200));
    const Samples vertical = run8(isa, single(8 * 0 + 4, 200));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(horizontal[8 * y + x], profile[x] << 6) << y << "," << x;
        EXPECT_EQ(vertical[8 * y + x], profile[y] << 6) << y << "," << x;
      }
    }
    // Plane samples carry the same value on a 10-bit scale.
    EXPECT_EQ(run8(isa, single(0, 100), 2), byRowParity(141 << 2, 140 << 2));
  }
}

// One output step with the name shown on failure. maxValue is the largest sample before the store
// shift.
struct HighVariant {
  const char* name;
  InverseDctOutputStep step;
  int maxValue;
};
const HighVariant kVariants[] = {{"stream10/profile10", kInverseStep10Profile10, 1023},
                                 {"stream12/profile10", kInverseStep12Profile10, 4095},
                                 {"stream12/profile8", kInverseStep12Profile8, 4095},
                                 {"stream10/profile8", kInverseStep10Profile8, 1023}};

// Samples stored with `rows14` in rows 1 and 4 and `other` elsewhere.
Samples rows14(uint16_t r14, uint16_t other) {
  Samples s(64);
  for (int i = 0; i < 64; ++i) s[i] = (i / 8 == 1 || i / 8 == 4) ? r14 : other;
  return s;
}

TEST(InverseDctHigh, DcBlocksOfEveryVariant) {
  for (KernelIsa isa : highIsas()) {
    SCOPED_TRACE(kernelIsaName(isa));
    for (const HighVariant& v : kVariants) {
      SCOPED_TRACE(v.name);
      const int store = v.step.storeShift;
      // Mid level is the same word at both depths: 512 << 4 and 2048 << 2 are both 8192.
      EXPECT_EQ(runHigh(isa, single(0, 0), v.step), Samples(64, 8192));
      EXPECT_EQ(runHigh(isa, single(0, 32767), v.step), Samples(64, static_cast<uint16_t>(v.maxValue << store)));
      EXPECT_EQ(runHigh(isa, single(0, -32768), v.step), Samples(64, 0));
    }
    const HighVariant& a = kVariants[0];
    // DC 4 is half a step here, and only rows 1 and 4 round it up: 513 << 4 = 8208. For DC -4
    // those rows stay at 512 while the others fall to 511, stored as 8176.
    EXPECT_EQ(runHigh(isa, single(0, 4), a.step), rows14(8208, 8192));
    EXPECT_EQ(runHigh(isa, single(0, -4), a.step), rows14(8192, 8176));
    EXPECT_EQ(runHigh(isa, single(0, 8), a.step), Samples(64, 8208));
    for (int i : {1, 3}) {  // stream 12 / profile 10 and stream 10 / profile 8
      // In these two variants a DC unit is worth half a sample step, so DC 1 is already a tie.
      const uint16_t mid = 8192, up = static_cast<uint16_t>(8192 + (1 << kVariants[i].step.storeShift));
      EXPECT_EQ(runHigh(isa, single(0, 1), kVariants[i].step), rows14(up, mid)) << kVariants[i].name;
    }
    for (int dc = -5; dc <= 5; ++dc)  // stream 12 / profile 8: each DC step moves samples by 2
      EXPECT_EQ(runHigh(isa, single(0, dc), kVariants[2].step), Samples(64, static_cast<uint16_t>((2048 + 2 * dc) << 2)));
    // DC 4000 adds 500 in the first variant: (512 + 500) << 4 = 16192. In the second it adds 2000:
    // (2048 + 2000) << 2 gives the same word. The last two variants exceed their range and clamp.
    const uint16_t dc4000[] = {16192, 16192, 16380, 16368}, dcMinus4000[] = {192, 192, 0, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(runHigh(isa, single(0, 4000), kVariants[i].step), Samples(64, dc4000[i])) << kVariants[i].name;
      EXPECT_EQ(runHigh(isa, single(0, -4000), kVariants[i].step), Samples(64, dcMinus4000[i])) << kVariants[i].name;
    }
  }
}

}  // namespace
}  // namespace kelzi
