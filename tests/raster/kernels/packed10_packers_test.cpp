#include "raster/kernels/packed10_packers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "raster/kernels/writer_kernel_table.h"

namespace kelzi {
namespace {

constexpr uint32_t kFill = 0xDEADBEEF;

uint32_t word(uint32_t a, uint32_t b, uint32_t c) { return a | (b << 10) | (c << 20); }

TEST(Packed10Packers, PackLineWritesWholeGroups) {
  std::vector<uint16_t> samples(96 + 48);
  std::iota(samples.begin(), samples.end(), 1);
  struct Case {
    int32_t pixels;
    size_t words;
  } cases[] = {{1, 16}, {24, 16}, {25, 32}, {48, 32}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    std::vector<uint32_t> out(64, kFill);
    writerKernels().packLine10(samples.data(), out.data(), c.pixels);
    for (size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(out[k], k < c.words ? word(samples[3 * k], samples[3 * k + 1], samples[3 * k + 2]) : kFill) << k;
    }
  }
}

TEST(Packed10Packers, PackLineDoesNotMaskAndMatchesScalar) {
  const uint16_t spill[48] = {1, 0x0400, 3};
  uint32_t out[16];
  writerKernels().packLine10(spill, out, 24);
  EXPECT_EQ(out[0], 1u | (1u << 20) | (3u << 20));  // 0x400 << 10 sets bit 20
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    std::vector<uint16_t> s(48 * 4);
    for (auto& v : s) v = static_cast<uint16_t>(rng());
    const int32_t pixels = static_cast<int32_t>(rng() % 96 + 1);
    std::vector<uint32_t> a(64, kFill), b(64, kFill);
    writerKernels().packLine10(s.data(), a.data(), pixels);
    packLine10Scalar(s.data(), b.data(), pixels);
    ASSERT_EQ(a, b);
    std::vector<uint32_t> c(64, kFill);
    packWords10(writerKernels().packLine10, s.data(), c.data(), 37);
    for (size_t k = 0; k < 64; ++k) {
      ASSERT_EQ(c[k], k < 37 ? static_cast<uint32_t>(s[3 * k] | (s[3 * k + 1] << 10) | (uint32_t{s[3 * k + 2]} << 20)) : kFill);
    }
  }
}

TEST(Packed10Packers, PhasedRunContinuesAHalfFilledWord) {
  uint16_t s[32];
  std::iota(s, s + 32, 1);
  {
    uint32_t out[13] = {};
    EXPECT_EQ(packRun10Phased(s, out, 0), 20u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(out[k], word(3 * k + 1, 3 * k + 2, 3 * k + 3));
    EXPECT_EQ(out[10], word(31, 32, 0));
    EXPECT_EQ(out[11], 0u);
  }
  {
    uint32_t out[13] = {7};
    EXPECT_EQ(packRun10Phased(s, out, 10), 0u);
    EXPECT_EQ(out[0], word(7, 1, 2));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(out[k], word(3 * k, 3 * k + 1, 3 * k + 2));
    EXPECT_EQ(out[11], 0u);
  }
  {
    uint32_t out[13] = {word(5, 6, 0)};
    EXPECT_EQ(packRun10Phased(s, out, 20), 10u);
    EXPECT_EQ(out[0], word(5, 6, 1));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(out[k], word(3 * k - 1, 3 * k, 3 * k + 1));
    EXPECT_EQ(out[11], 32u);
  }
  {
    // An unknown phase is 0; samples are masked to 10 bits; ORed words keep their bits.
    uint16_t m[32];
    std::fill(m, m + 32, static_cast<uint16_t>(0xFC01));
    uint32_t out[13] = {};
    EXPECT_EQ(packRun10Phased(m, out, 5), 20u);
    EXPECT_EQ(out[0], word(1, 1, 1));
    uint32_t kept[13] = {0xFFFFFC00u};
    packRun10Phased(m, kept, 10);
    EXPECT_EQ(kept[0], 0xFFFFFC00u | word(0, 1, 1));
  }
}

}  // namespace
}  // namespace kelzi
