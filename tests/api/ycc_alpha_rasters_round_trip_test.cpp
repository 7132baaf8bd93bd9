// Alpha-carrying 4:2:2 frames (1271 at 10 bits, 1273 at 8; their alpha is
// transform-coded, lossless alpha being offered for 1270 only) through the
// public functions from a 10-in-16 Cb Y A Cr Y A raster and back into each
// Cb Y A Cr Y A raster form (8-bit bytes, 10-in-16 words, range-scaled values
// at the default levels): colour and alpha above measured PSNR floors; the
// raster does not depend on the thread count, guard bytes stay untouched, and
// decoding without the alpha request is refused for this layout at creation.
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
