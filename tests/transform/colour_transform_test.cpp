/*
 * Checks the 4:4:4 macroblock colour transform from R, G, B coefficients to Y, Cb, Cr and back,
 * comparing the scalar and SSE2 classes with worked values and with each other. The forward pass
 * writes one flag per macroblock, 1 when a result had to be clamped. The inverse pass reads flags
 * of the opposite sense and transforms only macroblocks whose flag is non-zero, so the round-trip
 * test inverts the flags between the two passes. Both passes must give the same result in place as
 * into a separate buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "transform/macroblock_colour_transform.h"
#include "support/block_patterns.h"
#include "transform/kernels/colour_transform444_kernels.h"

namespace kelzi {
namespace {

// Twelve blocks of 64 coefficients. Block groups 0 and 1 start at blocks 0 and 1, groups 2 and 3
// at blocks 6 and 7; the second and third components of a group follow two and four blocks after
// its first.
constexpr size_t kMb = kCoefficientsPerMacroblock444;
using Coeffs = std::vector<int16_t>;

// Sets the triple at coefficient i of block group 0 (blocks 0, 2, 4).
void setTriple(Coeffs& mb, int i, int c0, int c1, int c2) {
  mb[0 * 64 + i] = static_cast<int16_t>(c0);
  mb[2 * 64 + i] = static_cast<int16_t>(c1);
  mb[4 * 64 + i] = static_cast<int16_t>(c2);
}

std::vector<std::unique_ptr<MacroblockColourTransform>> bothClasses() {
  std::vector<std::unique_ptr<MacroblockColourTransform>> v;
  v.push_back(createMacroblockColourTransform(0));
  v.push_back(createMacroblockColourTransform(3));
  return v;
}

TEST(MacroblockColourTransform, FactoryByLevel) {
  EXPECT_EQ(createMacroblockColourTransform(0)->isa(), KernelIsa::kScalar);
  EXPECT_EQ(createMacroblockColourTransform(3)->isa(), KernelIsa::kSse2);
  EXPECT_EQ(createMacroblockColourTransform(4)->isa(), KernelIsa::kSse2);
}

TEST(MacroblockColourTransform, ExactHalvesRoundUpInBothClasses) {
  // Find inputs whose Y sum is exactly -14.5 * 2^14 and +14.5 * 2^14, and a Cr
  // sum of exactly 130.5 * 2^14.
  struct Target { int which; int64_t sum; int16_t want; };
  // The sums are in units of 1/16384. Rounding halves upwards means (-237568 + 8192) >> 14 = -14,
  // where rounding away from zero would give -15.
  const Target targets[] = {{0, -237568, -14}, {0, 237568, 15}, {2, 2138112, 131}};
  // Rows for Y, Cb and Cr, scaled by 2^14. The Y row adds up to 16384 and the other two to 0, so
  // equal R, G and B keep their value as Y and give no chroma.
  const int64_t w[3][3] = {{3483, 11718, 1183}, {-1920, -6459, 8379}, {8379, -7611, -768}};
  for (const Target& t : targets) {
    bool found = false;
    for (int r = -300; r <= 300 && !found; ++r)
      for (int g = -300; g <= 300 && !found; ++g) {
        // With r and g fixed, the third input follows from the wanted sum; the pair is usable only
        // when the division leaves no remainder and b fits in -4096..4095.
        const int64_t rest = t.sum - w[t.which][0] * r - w[t.which][1] * g;
        if (rest % w[t.which][2] != 0) continue;
        const int64_t b = rest / w[t.which][2];
        if (b < -4096 || b > 4095) continue;
        found = true;
        for (auto& ct : bothClasses()) {
          Coeffs mb(kMb, 0), out(kMb, 0);
          setTriple(mb, 5, r, g, static_cast<int>(b));
          uint8_t flag = 9;
          ct->rgbToYcc(mb.data(), out.data(), 1, &flag);
          // Component 0 comes out in block 0 and component 2 in block 4, hence the doubled index.
          EXPECT_EQ(out[(2 * t.which) * 64 + 5], t.want) << kernelIsaName(ct->isa()) << " sum " << t.sum;
        }
      }
    ASSERT_TRUE(found) << t.sum;
  }
}

TEST(MacroblockColourTransform, ClampSetsTheFlagAndStoresTheBound) {
  for (auto& ct : bothClasses()) {
    SCOPED_TRACE(kernelIsaName(ct->isa()));
    Coeffs mbs(3 * kMb, 0), out(3 * kMb, 0);
    setTriple(mbs, 0, 4000, 4000, 4000);                  // Y 4000: in range
    setTriple(mbs, 7, 0, 0, 4095);                        // in range
    mbs[kMb + 6 * 64 + 3] = 32767;                        // mb 1, group 2: R huge
    // Block 9 holds the G of group 3, so its luma result appears in block 7 at the same
    // coefficient, 9.
    mbs[2 * kMb + 7 * 64 + 9 + 2 * 64] = -32768;          // mb 2, group 3: G very negative
    // One flag more than there are macroblocks: the last must keep its 7, which shows that the
    // pass writes no flag past the count.
    uint8_t flags[4] = {7, 7, 7, 7};
    EXPECT_EQ(ct->rgbToYcc(mbs.data(), out.data(), 3, flags), 3);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 7);
    EXPECT_EQ(out[0], 4000);
    EXPECT_EQ(out[kMb + 6 * 64 + 3], 4095);               // Y of R 32767: 6965, clamped
    EXPECT_EQ(out[kMb + 10 * 64 + 3], 4095);              // Cr: 16744, clamped
    EXPECT_EQ(out[2 * kMb + 7 * 64 + 9], -4096);          // Y of G -32768: -23436
  }
}

TEST(MacroblockColourTransform, InverseTouchesOnlyFlaggedMacroblocks) {
  const Coeffs src = test::randomBlocks(36, -3000, 3000, 4);
  for (auto& ct : bothClasses()) {
    Coeffs dst(src.size(), 0x1111);
    const uint8_t none[3] = {0, 0, 0};
    EXPECT_EQ(ct->yccToRgb(src.data(), dst.data(), 3, none), 3);
    EXPECT_EQ(dst, Coeffs(src.size(), 0x1111));
    // A 2 rather than a 1, because any non-zero flag must select the macroblock.
    const uint8_t middle[3] = {0, 2, 0};
    ct->yccToRgb(src.data(), dst.data(), 3, middle);
    // The equality holds only if the outer two macroblocks keep the fill value and every
    // coefficient of the middle one is replaced.
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x1111), static_cast<long>(2 * kMb));
    EXPECT_EQ(ct->yccToRgb(src.data(), dst.data(), 0, nullptr), 0);
    EXPECT_EQ(ct->yccToRgb(nullptr, dst.data(), 1, middle), -2);
  }
}

// Scalar and SSE2 give identical coefficients and flags for every input, in
// place or not; a forward then inverse pass returns within one unit.
TEST(MacroblockColourTransform, ClassesAgreeAndInvertEachOther) {
  constexpr size_t kCount = 1000;
  struct Range { int lo, hi; };
  // The first range can already clamp: B 4095 with R and G at -4096 gives a Cb of 8379 * 8191 /
  // 16384 = 4189. The last cannot, since its chroma stays within 8379 * 3000 / 16384 = 1534.
  for (Range r : {Range{-4096, 4095}, Range{-32768, 32767}, Range{-1500, 1500}}) {
    const Coeffs src = test::randomBlocks(kCount * 12, r.lo, r.hi, 6);
    std::vector<Coeffs> fwd;
    std::vector<std::vector<uint8_t>> flags;
    for (auto& ct : bothClasses()) {
      Coeffs out(src.size());
      std::vector<uint8_t> f(kCount);
      ct->rgbToYcc(src.data(), out.data(), kCount, f.data());
      Coeffs inPlace = src;
      std::vector<uint8_t> f2(kCount);
      ct->rgbToYcc(inPlace.data(), inPlace.data(), kCount, f2.data());
      EXPECT_EQ(inPlace, out);
      EXPECT_EQ(f2, f);
      fwd.push_back(out);
      flags.push_back(f);
    }
    EXPECT_EQ(fwd[0], fwd[1]);
    EXPECT_EQ(flags[0], flags[1]);

    // Decoder flags are set for the transformed macroblocks (the encoder's 0).
    std::vector<uint8_t> decodeFlags(kCount);
    for (size_t m = 0; m < kCount; ++m) decodeFlags[m] = flags[0][m] ? 0 : 1;
    std::vector<Coeffs> back;
    for (auto& ct : bothClasses()) {
      // Both classes start from the same forward result, so a difference in back can come only
      // from the inverse.
      Coeffs b = fwd[0];
      ct->yccToRgb(b.data(), b.data(), kCount, decodeFlags.data());
      back.push_back(b);
    }
    EXPECT_EQ(back[0], back[1]);
    if (r.hi == 1500) {
      int worst = 0;
      for (size_t i = 0; i < src.size(); ++i) worst = std::max(worst, std::abs(back[0][i] - src[i]));
      // Proves that nothing was clamped in this range; a clamped macroblock would skip the inverse
      // and make the error bound below meaningless.
      EXPECT_EQ(std::count(decodeFlags.begin(), decodeFlags.end(), 1), static_cast<long>(kCount));
      EXPECT_LE(worst, 1);
    }
  }
  for (Range r : {Range{-4096, 4095}, Range{-32768, 32767}}) {
    const Coeffs src = test::extremeBlocks(r.lo, r.hi);
    // Rounds down: blocks that do not fill a whole macroblock are left out.
    const size_t count = src.size() / kMb;
    Coeffs a(src.begin(), src.begin() + count * kMb), b = a;
    std::vector<uint8_t> fa(count), fb(count), all(count, 1);
    rgbToYcc444Scalar(a.data(), a.data(), count, fa.data());
    rgbToYcc444Sse2(b.data(), b.data(), count, fb.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(fa, fb);
    // The inverse kernels get the extreme patterns themselves, not the forward output, so they
    // also meet values that the forward clamp would never produce.
    Coeffs c(src.begin(), src.begin() + count * kMb), d = c;
    yccToRgb444Scalar(c.data(), c.data(), count, all.data());
    yccToRgb444Sse2(d.data(), d.data(), count, all.data());
    EXPECT_EQ(c, d);
  }
}

}  // namespace
}  // namespace kelzi
