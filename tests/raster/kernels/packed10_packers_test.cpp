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
    EXPECT_EQ(packRun10Phased(s, 32, out, 0), 20u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(out[k], word(3 * k + 1, 3 * k + 2, 3 * k + 3));
    EXPECT_EQ(out[10], word(31, 32, 0));
    EXPECT_EQ(out[11], 0u);
  }
  {
    uint32_t out[13] = {7};
    EXPECT_EQ(packRun10Phased(s, 32, out, 10), 0u);
    EXPECT_EQ(out[0], word(7, 1, 2));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(out[k], word(3 * k, 3 * k + 1, 3 * k + 2));
    EXPECT_EQ(out[11], 0u);
  }
  {
    uint32_t out[13] = {word(5, 6, 0)};
    EXPECT_EQ(packRun10Phased(s, 32, out, 20), 10u);
    EXPECT_EQ(out[0], word(5, 6, 1));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(out[k], word(3 * k - 1, 3 * k, 3 * k + 1));
    EXPECT_EQ(out[11], 32u);
  }
  {
    // An unknown phase is 0; samples are masked to 10 bits; the begun word
    // keeps its bits below the phase, is ORed above and loses bits 30-31.
    uint16_t m[32];
    std::fill(m, m + 32, static_cast<uint16_t>(0xFC01));
    uint32_t out[13] = {};
    EXPECT_EQ(packRun10Phased(m, 32, out, 5), 20u);
    EXPECT_EQ(out[0], word(1, 1, 1));
    uint32_t kept[13] = {0xFFFFFC00u};
    packRun10Phased(m, 32, kept, 10);
    EXPECT_EQ(kept[0], 0x3FFFFC00u | word(0, 1, 1));
  }
}

TEST(Packed10Packers, PhasedRunOfAnyLengthAgainstASlotModel) {
  // Every length and entry phase over a filled destination: slot j of word k
  // (bits 10 j) is sample k * 3 + j - entry slot; the begun word keeps its
  // slots below the entry (the slots above are ORed, bits 30-31 cleared), a
  // last word the run only begins is zero above its samples, and nothing
  // past it is written.
  std::mt19937 rng(11);
  for (uint32_t phase : {0u, 10u, 20u})
    for (uint32_t samples = 0; samples <= 40; ++samples) {
      std::vector<uint16_t> s(samples + 1);
      for (auto& v : s) v = static_cast<uint16_t>(rng());
      std::vector<uint32_t> out(20, kFill);
      const uint32_t entry = phase / 10;
      EXPECT_EQ(packRun10Phased(s.data(), samples, out.data(), phase), 10 * ((entry + samples) % 3))
          << phase << " " << samples;
      const uint32_t slots = entry + samples, words = samples == 0 ? 0 : (slots + 2) / 3;
      for (uint32_t k = 0; k < out.size(); ++k) {
        uint32_t want = kFill;
        if (k < words) {
          want = 0;
          for (uint32_t j = 0; j < 3; ++j) {
            const uint32_t slot = 3 * k + j;
            if (slot < entry) want |= kFill & (0x3FFu << (10 * j));
            if (slot >= entry && slot < slots) want |= uint32_t{s[slot - entry] & 0x3FFu} << (10 * j);
          }
          if (k == 0 && entry != 0) want = (want | kFill) & 0x3FFFFFFFu;
        }
        ASSERT_EQ(out[k], want) << "phase " << phase << " samples " << samples << " word " << k;
      }
    }
}

}  // namespace
}  // namespace kelzi
