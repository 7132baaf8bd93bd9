// Alpha-carrying 4:2:2 frames (1271 at 10 bits, 1273 at 8; their alpha is
// transform-coded, lossless alpha being offered for 1270 only) through the
// public functions from a 10-in-16 Cb Y A Cr Y A raster and back into each
// Cb Y A Cr Y A raster form (8-bit bytes, 10-in-16 words, range-scaled values
// at the default levels): colour and alpha above measured PSNR floors; the
// raster does not depend on the thread count, guard bytes stay untouched, and
// decoding without the alpha request is refused for this layout at creation.
// And YCbCr-coded 4:4:4 frames with alpha (1270) through the Cb Y Cr A layout
// of 10-in-16 and 12-in-16 words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

struct Form {
  const char* name;
  uint32_t componentType, elementBytes;
};

constexpr Form kForms[] = {{"8-bit", 1, 1}, {"10-in-16", 4, 2}, {"range-scaled", 8, 2}};

// Element of a 10-bit luma or chroma code, and the code (not rounded) of an element.
double elementOf(const Form& f, double code, bool chroma) {
  if (f.componentType == 1) return std::round(code / 4);
  if (f.componentType == 4) return std::round(code) * 64;
  return std::round(chroma ? (code - 512) * 8192 / 448 : (code - 64) * 16384 / 876);
}
double codeOf(const Form& f, double v, bool chroma) {
  if (f.componentType == 1) return v * 4;
  if (f.componentType == 4) return v / 64;
  return chroma ? 512 + static_cast<int16_t>(v) * 448.0 / 8192 : 64 + static_cast<int16_t>(v) * 876.0 / 16384;
}
void put(std::vector<uint8_t>& r, size_t at, uint32_t bytes, uint16_t v) { std::memcpy(&r[at], &v, bytes); }
uint16_t get(const std::vector<uint8_t>& r, size_t at, uint32_t bytes) {
  uint16_t v = 0;
  std::memcpy(&v, &r[at], bytes);
  return v;
}

class YccAlphaRasters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

TEST_F(YccAlphaRasters, ColourAndAlphaComeBackAboveTheirFloorsInEveryForm) {
  struct Case {
    uint32_t id, depth;
    double colourFloor[3], alphaFloor[3];  // measured PSNR less 1 dB, per form
  } cases[] = {{1271, 10, {50.5, 51.4, 51.4}, {61.5, 70.0, 70.0}}, {1273, 8, {47.0, 47.0, 47.0}, {61.3, 61.3, 61.3}}};
  const uint32_t width = 298, height = 139;  // partial macroblocks on both edges, an odd pair count
  const test::CodePlanes scene = test::naturalScene(width, height, false);
  // Alpha: a soft disc over a ramp, 10-bit codes.
  auto alphaCode = [](uint32_t x, uint32_t y) {
    const double d = std::hypot(double(x) - 150, double(y) - 70);
    return std::round(std::clamp(1023 - 4.0 * std::max(0.0, d - 40), 0.0, 1023.0) * 0.7 + 0.3 * ((x * 3 + y) % 1024));
  };
  const Form& source = kForms[1];
  for (const Case& k : cases) {
    CompressedParams c{};
    KEL_MakeCompressedParamsRI(&c, k.id, width, height, 1, 1, 1, k.depth, 0, 0, 0, 0, 1, 0, 0);
    UncompressedParams su{};
    KEL_MakeUncompressedParams(&su, source.componentType, 0, 1, 0x40000, 64, 0, 0, 0, 0);
    const uint32_t sourcePitch = KEL_GetRowBytes(width, &su);
    std::vector<uint8_t> raster(size_t{sourcePitch} * height, 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const size_t at = size_t{y} * sourcePitch + 6 * size_t{x};
        put(raster, at, 2, static_cast<uint16_t>(elementOf(source, scene.at(x % 2 ? 2 : 1, x / 2, y), true)));
        put(raster, at + 2, 2, static_cast<uint16_t>(elementOf(source, scene.at(0, x, y), false)));
        put(raster, at + 4, 2, static_cast<uint16_t>(alphaCode(x, y) * 64));
      }
    const std::vector<uint8_t> frame = test::encodeRaster(c, su, raster);
    ASSERT_FALSE(frame.empty()) << k.id;
    for (size_t fi = 0; fi < 3; ++fi) {
      const Form& f = kForms[fi];
      SCOPED_TRACE(testing::Message() << k.id << " " << f.name);
      UncompressedParams u{};
      KEL_MakeUncompressedParams(&u, f.componentType, 0, 1, 0x40000, 64, 0, 0, 0, 0);
      const uint32_t pitch = KEL_GetRowBytes(width, &u), e = f.elementBytes;
      ASSERT_EQ(KEL_GetUncompressedBufferSize(&c, &u, 1), pitch * height);
      const test::GuardedDecode d = test::decodeGuarded(c, u, frame, 4, true);
      ASSERT_EQ(0, d.createStatus);
      ASSERT_EQ(0, d.decodeStatus);
      EXPECT_TRUE(d.guardsIntact);
      EXPECT_TRUE(test::decodeGuarded(c, u, frame, 1, true).raster == d.raster);
      test::CodePlanes decoded(width, height, true), alpha(width, height, false), alphaSource(width, height, false);
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          const size_t at = size_t{y} * pitch + 3 * e * size_t{x};
          decoded.at(x % 2 ? 2 : 1, x / 2, y) = codeOf(f, get(d.raster, at, e), true);
          decoded.at(0, x, y) = codeOf(f, get(d.raster, at + e, e), false);
          const uint16_t a = get(d.raster, at + 2 * e, e);
          // Alpha elements: bytes, words of the top ten bits, samples on the 14-bit scale.
          alpha.at(0, x, y) = f.componentType == 1 ? a * 4.0 : f.componentType == 4 ? a / 64.0 : a / 16.0;
          alphaSource.at(0, x, y) = alphaCode(x, y);
        }
      const double colour = test::codePsnr(scene, decoded);
      const double a = test::codePsnr(alphaSource, alpha);
      EXPECT_GE(colour, k.colourFloor[fi]);
      EXPECT_GE(a, k.alphaFloor[fi]);
      // Without the alpha request the layout has nothing to hold: refused.
      EXPECT_NE(0, test::decodeGuarded(c, u, frame, 4, false).createStatus);
    }
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// YCbCr-coded 1270 (4:4:4) from a Cb Y Cr A raster of 10-in-16 or 12-in-16
// words and back into the same layout, with transform-coded and with lossless
// alpha: each word in its place, colour above a measured PSNR floor, lossless
// alpha word for word (the code the encoder reads at the coded depth, at the
// top of the word); guard bytes untouched, any thread count the same raster.
// The same frame decoded without alpha into the three-sample 4:4:4 layout
// gives Y, Cb and Cr back in that order.
TEST_F(YccAlphaRasters, CbYCrAFourFourFourWordsComeBackInTheirPlaces) {
  struct Case {
    uint32_t depth, componentType;
    bool lossless;
    double colourFloor, alphaFloor;  // measured PSNR less 1 dB (alpha: transform-coded only)
  };
  const Case cases[] = {
      {10, 4, false, 50.9, 70.4}, {10, 4, true, 47.4, 0},      {12, 0x20000, false, 51.0, 72.9},
      {12, 0x20000, true, 47.5, 0}, {10, 0x20000, true, 47.4, 0},
  };
  const uint32_t width = 300, height = 131;  // a partial last macroblock on both edges
  // Y, Cb and Cr at full resolution: the scene's three planes taken as components.
  const test::CodePlanes scene = test::naturalScene(width, height, true);
  // Alpha codes of 12 bits: a soft disc over a ramp.
  auto alphaCode12 = [](uint32_t x, uint32_t y) {
    const double d = std::hypot(double(x) - 140, double(y) - 60);
    return uint16_t(std::lround(std::clamp(4095 - 16.0 * std::max(0.0, d - 35), 0.0, 4095.0) * 0.7 +
                                0.3 * ((x * 13 + y * 7) % 4096)));
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.depth << "-bit coding, component type " << k.componentType
                                    << (k.lossless ? ", lossless alpha" : ", transform-coded alpha"));
    CompressedParams c{};
    KEL_MakeCompressedParamsRI(&c, 1270, width, height, 1, 1, 1, k.depth, 0, 0, 0, k.lossless ? 1 : 0, 1,
                               k.lossless ? 1 : 0, 0);
    UncompressedParams u{};
    KEL_MakeUncompressedParams(&u, k.componentType, 0, 1, KEL_COLOUR_YCBCRA_444, 64, 0, 0, 0, 0);
    const uint32_t pitch = KEL_GetRowBytes(width, &u);
    ASSERT_EQ(pitch, 8 * width);
    const uint16_t keep = k.componentType == 4 ? 0xFFC0 : 0xFFF0;  // the word's significant bits
    // Source words: Cb, Y, Cr, A.
    auto sourceWord = [&](uint32_t x, uint32_t y, int word) -> uint16_t {
      if (word == 3) return uint16_t((alphaCode12(x, y) << 4) & keep);
      const int component = word == 0 ? 1 : word == 1 ? 0 : 2;
      return uint16_t(std::lround(scene.at(component, x, y)) * 64);
    };
    std::vector<uint8_t> raster(size_t{pitch} * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        for (int w = 0; w < 4; ++w) put(raster, size_t{y} * pitch + 8 * size_t{x} + 2 * w, 2, sourceWord(x, y, w));
    const std::vector<uint8_t> frame = test::encodeRaster(c, u, raster);
    ASSERT_FALSE(frame.empty());

    const test::GuardedDecode d = test::decodeGuarded(c, u, frame, 4, true);
    ASSERT_EQ(0, d.createStatus);
    ASSERT_EQ(0, d.decodeStatus);
    EXPECT_TRUE(d.guardsIntact);
    EXPECT_TRUE(test::decodeGuarded(c, u, frame, 1, true).raster == d.raster);
    test::CodePlanes decoded(width, height, false), alpha(width, height, false), alphaSource(width, height, false);
    // Lossless alpha: the code the encoder reads, at the top of the word: the
    // word's bits of the coded depth, rounded in the columns of the partial
    // last macroblock.
    auto losslessAlpha = [&](uint32_t x, uint32_t y) {
      const uint32_t v = sourceWord(x, y, 3), shift = 16 - k.depth, top = (1u << k.depth) - 1;
      const bool partial = x >= width / 16 * 16;
      const uint32_t code = partial ? std::min((v + (1u << (shift - 1))) >> shift, top) : v >> shift;
      return uint16_t(code << shift);
    };
    size_t alphaMisses = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const size_t at = size_t{y} * pitch + 8 * size_t{x};
        decoded.at(1, x, y) = get(d.raster, at, 2) / 64.0;
        decoded.at(0, x, y) = get(d.raster, at + 2, 2) / 64.0;
        decoded.at(2, x, y) = get(d.raster, at + 4, 2) / 64.0;
        const uint16_t a = get(d.raster, at + 6, 2);
        alpha.at(0, x, y) = a / 64.0;
        alphaSource.at(0, x, y) = sourceWord(x, y, 3) / 64.0;
        alphaMisses += a != losslessAlpha(x, y);
      }
    const double colour = test::codePsnr(scene, decoded);
    EXPECT_GE(colour, k.colourFloor);
    if (k.lossless) {
      EXPECT_EQ(alphaMisses, 0u);
    } else {
      EXPECT_GE(test::codePsnr(alphaSource, alpha), k.alphaFloor);
    }

    // Without alpha, into the three-sample 4:4:4 layout: Y, Cb, Cr.
    UncompressedParams u3{};
    KEL_MakeUncompressedParams(&u3, k.componentType, 0, 1, KEL_COLOUR_444, 64, 0, 0, 0, 0);
    const uint32_t pitch3 = KEL_GetRowBytes(width, &u3);
    const test::GuardedDecode d3 = test::decodeGuarded(c, u3, frame, 4, false);
    ASSERT_EQ(0, d3.createStatus);
    ASSERT_EQ(0, d3.decodeStatus);
    EXPECT_TRUE(d3.guardsIntact);
    test::CodePlanes three(width, height, false);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        for (int comp = 0; comp < 3; ++comp)
          three.at(comp, x, y) = get(d3.raster, size_t{y} * pitch3 + 6 * size_t{x} + 2 * comp, 2) / 64.0;
    EXPECT_GE(test::codePsnr(scene, three), k.colourFloor);
  }
}

}  // namespace
}  // namespace kelzi
