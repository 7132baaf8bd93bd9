// Word kernels of the 16-bit RGB writers: the fixed values the conversions give
// (tests/kernel_check runs the SIMD forms against their scalar twins).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/kernels/code_words.h"
#include "raster/kernels/pixel_words.h"
#include "raster/kernels/range_scale.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// Random words with runs of the extremes and of the 14-bit scale's edges.
std::vector<uint16_t> sampleWords(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> w(n);
  const uint16_t edges[] = {0, 1, 63, 64, 16319, 16320, 16383, 16384, 32767, 32768, 65535};
  for (size_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(rng());
  for (size_t i = 0; i < n / 3; ++i) w[i] = edges[i % std::size(edges)];
  for (size_t i = n / 3; i < n / 2; ++i) w[i] &= 0x3FFF;
  return w;
}

constexpr size_t kCounts[] = {1, 7, 8, 15, 16, 37, 200};

TEST(RgbWordRules, DeepCodeValues) {
  struct Case {
    uint16_t sample;
    uint16_t word10, word12;
  };
  const Case cases[] = {
      {0, 0x0000, 0x0000},      {2, 0x0000, 0x0010},      {8, 0x0040, 0x0020},
      {50, 0x00C0, 0x00D0},     {0x1235, 0x48C0, 0x48D0}, {8191, 0x8000, 0x8000},
      {16383, 0xFFC0, 0xFFF0},
      // Above the 14-bit scale the widening saturates: near white stays white.
      {16384, 0xFFC0, 0xFFF0},  {20000, 0xFFC0, 0xFFF0},  {65535, 0xFFC0, 0xFFF0},
  };
  for (const Case& c : cases) {
    uint16_t w10, w12;
    topCodeWordsScalar(&c.sample, &w10, 1, deepCodeRule(10));
    topCodeWordsScalar(&c.sample, &w12, 1, deepCodeRule(12));
    EXPECT_EQ(w10, c.word10) << c.sample;
    EXPECT_EQ(w12, c.word12) << c.sample;
  }
  // The word rule equals the code rule on the whole 14-bit scale.
  for (uint32_t s = 0; s < 16384; ++s) {
    const uint16_t in = static_cast<uint16_t>(s);
    uint16_t w10, w12;
    topCodeWordsScalar(&in, &w10, 1, deepCodeRule(10));
    topCodeWordsScalar(&in, &w12, 1, deepCodeRule(12));
    ASSERT_EQ(w10, std::min<uint32_t>((s + 8) / 16, 1023) << 6) << s;
    ASSERT_EQ(w12, std::min<uint32_t>((s + 2) / 4, 4095) << 4) << s;
  }
}

// A rule from levels, as a configured converter derives it.
RangeScaleRule levelRule(uint32_t black, uint32_t white, uint8_t inputShift, bool clamp) {
  uint32_t range = white - black, k = 0;
  while ((uint64_t{1} << k) < range) ++k;
  RangeScaleRule r;
  r.black14 = static_cast<uint16_t>((black + 2) >> 2);
  r.scale14 = static_cast<uint16_t>(((uint32_t{1} << (k + 14)) + range / 2) / range);
  r.shift = k - 2;
  r.rounding = r.shift >= 1 ? 1 << (r.shift - 1) : 0;
  r.inputShift = inputShift;
  if (clamp) {
    int16_t bounds[2];
    const uint16_t legal[2] = {64, 16319};
    RangeScaleRule open = r;
    open.inputShift = 0;  // the legal codes are on the 14-bit scale
    rangeScaleWordsScalar(legal, bounds, 2, open);
    r.clamp = true;
    r.low = bounds[0];
    r.high = bounds[1];
  }
  return r;
}

TEST(RgbWordRules, RangeScaleValues) {
  struct Case {
    uint32_t black, white;
    uint8_t inputShift;
    uint16_t sample;
    int16_t open, clamped;
  };
  const Case cases[] = {
      // Default levels, 14-bit samples.
      {4096, 60160, 0, 1024, 0, 0},
      {4096, 60160, 0, 15040, 16384, 16384},
      {4096, 60160, 0, 8000, 8155, 8155},
      {4096, 60160, 0, 0, -1197, -1122},
      {4096, 60160, 0, 63, -1123, -1122},
      {4096, 60160, 0, 16383, 17954, 17879},
      // Far above white: saturates (a wrapping difference would give -31047).
      {4096, 60160, 0, 40000, 32767, 17879},
      {4096, 60160, 0, 65535, 32767, 17879},
      // 16-bit colour values (shifted to the 14-bit scale first).
      {4096, 60160, 2, 4096, 0, 0},
      {4096, 60160, 2, 4100, 1, 1},
      {4096, 60160, 2, 32768, 8379, 8379},
      {4096, 60160, 2, 60160, 16384, 16384},
      {4096, 60160, 2, 0, -1197, -1122},
      // Full-range levels: identity on the legal codes.
      {0, 65535, 0, 64, 64, 64},
      {0, 65535, 0, 16319, 16319, 16319},
      {0, 65535, 0, 0, 0, 64},
      {0, 65535, 0, 30000, 30000, 16319},
  };
  for (const Case& c : cases) {
    int16_t open, clamped;
    rangeScaleWordsScalar(&c.sample, &open, 1, levelRule(c.black, c.white, c.inputShift, false));
    rangeScaleWordsScalar(&c.sample, &clamped, 1, levelRule(c.black, c.white, c.inputShift, true));
    EXPECT_EQ(open, c.open) << c.black << "/" << c.white << " sample " << c.sample;
    EXPECT_EQ(clamped, c.clamped) << c.black << "/" << c.white << " sample " << c.sample;
  }
}

TEST(RgbWordRules, PixelStoresMatchScalarAndOrders) {
  const uint32_t layouts[] = {4, 8, 64, 128, 2048, 4096};
  for (uint32_t layout : layouts) {
    PixelWordOrder order;
    ASSERT_TRUE(pixelWordOrderOf(layout, order));
    for (bool alphaLine : {false, true}) {
      for (size_t n : kCounts) {
        const std::vector<uint16_t> r = sampleWords(n, 1), g = sampleWords(n, 2), b = sampleWords(n, 3),
                                    a = sampleWords(n, 4);
        const PixelChannels in{r.data(), g.data(), b.data(), alphaLine ? a.data() : nullptr, 0x4000};
        const size_t bytes = n * 2 * order.words;
        std::vector<uint8_t> x(bytes + 32, 0xA5), y(bytes + 32, 0xA5);
        storePixelWordsScalar(order, in, x.data() + 16, n);
        storePixelWordsSse2(order, in, y.data() + 16, n);
        ASSERT_EQ(x, y) << "layout " << layout << " n " << n;
        for (size_t i = 0; i < 16; ++i) ASSERT_EQ(x[i], 0xA5);
        for (size_t i = 16 + bytes; i < x.size(); ++i) ASSERT_EQ(x[i], 0xA5);
      }
    }
  }
  // Word orders of one pixel (red 1, green 2, blue 3, alpha 9).
  struct Case {
    uint32_t layout;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {{4, {9, 1, 2, 3}},    {8, {3, 2, 1, 9}},    {64, {1, 2, 3}},
                        {128, {3, 2, 1}},     {2048, {1, 2, 3, 9}}, {4096, {9, 3, 2, 1}}};
  for (const Case& c : cases) {
    PixelWordOrder order;
    ASSERT_TRUE(pixelWordOrderOf(c.layout, order));
    const uint16_t r = 1, g = 2, b = 3;
    uint16_t out[4] = {0, 0, 0, 0};
    storePixelWordsScalar(order, PixelChannels{&r, &g, &b, nullptr, 9}, reinterpret_cast<uint8_t*>(out), 1);
    EXPECT_EQ(std::vector<uint16_t>(out, out + c.words.size()), c.words) << c.layout;
  }
  PixelWordOrder order;
  EXPECT_FALSE(pixelWordOrderOf(16, order));
  EXPECT_FALSE(pixelWordOrderOf(2, order));
}

}  // namespace
}  // namespace kelzi
