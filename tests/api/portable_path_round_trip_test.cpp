// Round trips through the exports with the decoder's plane stages forced onto
// the portable classes (plain integer arithmetic). A natural scene is encoded
// once per ID; its frame is decoded by the vector stages and by the portable
// ones, at full, half and quarter size. The 10-bit stages of 10-bit profiles
// give the same rasters (their arithmetic is the same while the values stay in
// range, as they do in coded pictures); the 8-bit stages round their own way,
// so their rasters stay within one 8-bit step of the vector path's and above a
// PSNR floor against it. Every decode writes exactly its raster (guards intact).
// With the encoder's readers forced onto the portable classes, the rasters
// whose rules the two share code the same frames; the portable matrix readers
// code frames that decode close to the vector path's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "decoder/band_jobs.h"
#include "encoder/transform_stage_set.h"
#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

class PortablePathRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
  void TearDown() override {
    setPortableStagesForTests(false);
    setPortableReadersForTests(false);
  }
};

struct Stream {
  CompressedParams c{};
  uint32_t frameLayout = 64;
  std::vector<uint8_t> frame;
};

Stream encodeScene(uint32_t id) {
  Stream s;
  if (id >= 1270)
    KEL_MakeCompressedParamsRI(&s.c, id, 960, 540, 1, 1, 1, 10, 0, 0, 0, 0, 0, 0, 0);
  else
    KEL_MakeCompressedParamsHD(&s.c, id, 0);
  s.frameLayout = id == 1241 || id == 1242 ? 1 : 64;
  UncompressedParams source{};
  KEL_MakeUncompressedParams(&source, 4, 0, 1, 0x1, s.frameLayout, 0, 0, 0, 0);
  uint32_t width = 0, height = 0;
  EXPECT_EQ(0, KEL_GetRasterSize(&s.c, &source, 1, &width, &height));
  const test::CodePlanes scene = test::naturalScene(width, height, false);
  s.frame = test::encodeRaster(s.c, source, test::yccWordRaster(scene, KEL_GetRowBytes(width, &source)));
  return s;
}

std::vector<uint8_t> decode(const Stream& s, uint32_t componentType, uint32_t scale, bool portable) {
  // Reduced sizes decode into the one-picture layouts: one line set of each
  // progressive block (512), both fields of an interlaced frame (16).
  const uint32_t layout = scale == 1 ? s.frameLayout : s.frameLayout == 1 ? 16 : 512;
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, componentType, 0, 1, 0x1, layout, 0, 0, 0, 0);
  setPortableStagesForTests(portable);
  const test::GuardedDecode d = test::decodeGuarded(s.c, u, s.frame, 3, false, scale);
  setPortableStagesForTests(false);
  EXPECT_EQ(0, d.createStatus) << s.c.compressionId << " scale " << scale << " portable " << portable;
  EXPECT_EQ(0, d.decodeStatus) << s.c.compressionId << " scale " << scale << " portable " << portable;
  EXPECT_TRUE(d.guardsIntact) << s.c.compressionId << " scale " << scale;
  return d.raster;
}

// Largest difference and PSNR (peak 255) of two 8-bit rasters, or of two
// 16-bit word rasters taken at 8-bit precision.
struct Apart {
  int maxStep = 0;
  double psnr = 99;
};

Apart apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool words) {
  Apart r;
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i += words ? 2 : 1) {
    const double va = words ? (a[i] | a[i + 1] << 8) / 256.0 : a[i];
    const double vb = words ? (b[i] | b[i + 1] << 8) / 256.0 : b[i];
    r.maxStep = std::max(r.maxStep, static_cast<int>(std::ceil(std::abs(va - vb))));
    sum += (va - vb) * (va - vb);
    ++n;
  }
  if (sum > 0) r.psnr = 10 * std::log10(255.0 * 255.0 * n / sum);
  return r;
}

TEST_F(PortablePathRoundTrip, PortableStagesDecodeTheMainIds) {
  struct Case {
    uint32_t id;
    uint32_t componentType;  // 4: 10-bit words; 1: 8-bit
    uint32_t scale;
    bool identical;  // else within maxStep 8-bit steps, above the floor (dB, 1 below measured)
    int maxStep;
    double floor;
  };
  const Case cases[] = {
      // 10-bit profiles: full size (frame and field pictures), half size, and
      // quarter size of field pictures identical.
      {1235, 4, 1, true, 0, 0}, {1241, 4, 1, true, 0, 0}, {1235, 1, 2, true, 0, 0},
      {1241, 1, 2, true, 0, 0}, {1271, 4, 1, true, 0, 0}, {1241, 1, 4, true, 0, 0},
      // 8-bit profiles (the resampled one carries a step through its filter),
      // and the portable 10-bit quarter size of frame pictures (its luma means
      // in 10-bit steps, the vector stage's in 8-bit steps).
      {1237, 4, 1, false, 1, 80.3}, {1237, 1, 2, false, 1, 67.9}, {1237, 1, 4, false, 1, 66.7},
      {1258, 1, 1, false, 2, 75.7}, {1235, 1, 4, false, 1, 54.0}, {1273, 1, 2, false, 1, 66.3},
  };
  for (const Case& c : cases) {
    const Stream s = encodeScene(c.id);
    ASSERT_FALSE(s.frame.empty()) << c.id;
    const std::vector<uint8_t> vector = decode(s, c.componentType, c.scale, false);
    const std::vector<uint8_t> portable = decode(s, c.componentType, c.scale, true);
    ASSERT_EQ(vector.size(), portable.size());
    const Apart d = apart(vector, portable, c.componentType != 1);
    if (c.identical) {
      EXPECT_TRUE(vector == portable) << c.id << " scale " << c.scale << " max step " << d.maxStep;
    } else {
      EXPECT_LE(d.maxStep, c.maxStep) << c.id << " scale " << c.scale;
      EXPECT_GE(d.psnr, c.floor) << c.id << " scale " << c.scale;
    }
  }
}

// The raster of 8-bit codes: the high bytes of the 10-bit word raster.
std::vector<uint8_t> highBytes(const std::vector<uint8_t>& words) {
  std::vector<uint8_t> b(words.size() / 2);
  for (size_t i = 0; i < b.size(); ++i) b[i] = words[2 * i + 1];
  return b;
}

TEST_F(PortablePathRoundTrip, PortableReadersCodeTheSameFramesWhereTheyShareTheRule) {
  // 10-in-16 and 8-bit YCbCr rasters into 4:2:2 profiles, and 16-bit RGB into
  // the RGB-coded profile, at 10 bits: the portable readers give the vector
  // readers' samples, so the frames are the same bytes.
  struct Case { uint32_t id; uint32_t componentType; bool rgb; };
  const Case cases[] = {{1235, 4, false}, {1241, 4, false}, {1237, 1, false}, {1237, 4, false}, {1256, 16, true}};
  for (const Case& c : cases) {
    CompressedParams cp{};
    KEL_MakeCompressedParamsHD(&cp, c.id, 0);
    if (c.rgb) {
      cp.colourModel = 2;
      cp.colourTag = 1;
    }
    const uint32_t frameLayout = c.id == 1241 ? 1 : 64;
    UncompressedParams u{};
    KEL_MakeUncompressedParams(&u, c.componentType, 0, c.rgb ? 2 : 1, c.rgb ? 0x8 : 0x1, frameLayout, 0, 0, 0, 0);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(0, KEL_GetRasterSize(&cp, &u, 1, &width, &height));
    const test::CodePlanes scene = test::naturalScene(width, height, c.rgb);
    const uint32_t pitch = KEL_GetRowBytes(width, &u);
    std::vector<uint8_t> raster;
    if (c.rgb) {
      raster = test::rgbWordRaster(scene, pitch, 16);
    } else {
      UncompressedParams words = u;
      KEL_MakeUncompressedParams(&words, 4, 0, 1, 0x1, frameLayout, 0, 0, 0, 0);
      raster = test::yccWordRaster(scene, KEL_GetRowBytes(width, &words));
      if (c.componentType == 1) raster = highBytes(raster);
    }
    const std::vector<uint8_t> vector = test::encodeRaster(cp, u, raster);
    setPortableReadersForTests(true);
    const std::vector<uint8_t> portable = test::encodeRaster(cp, u, raster);
    setPortableReadersForTests(false);
    ASSERT_FALSE(vector.empty()) << c.id;
    ASSERT_FALSE(portable.empty()) << c.id;
    EXPECT_TRUE(vector == portable) << c.id << " type " << c.componentType;
  }
  // The portable readers read whole macroblocks only: a width that is not a
  // multiple of 16 is refused when the encoder is configured.
  CompressedParams cp{};
  KEL_MakeCompressedParamsRI(&cp, 1271, 648, 360, 1, 1, 1, 10, 0, 0, 0, 0, 0, 0, 0);
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, 4, 0, 1, 0x1, 64, 0, 0, 0, 0);
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, 2);
  for (bool portable : {false, true}) {
    setPortableReadersForTests(portable);
    KelEncoder* encoder = nullptr;
    const int32_t status = KEL_CreateEncoder(&cp, &u, &e, &encoder);
    EXPECT_EQ(status == 0, !portable) << status;
    if (encoder) KEL_DeleteEncoder(encoder);
  }
  setPortableReadersForTests(false);
}

TEST_F(PortablePathRoundTrip, PortableMatrixReadersStayCloseToTheVectorPath) {
  // RGB rasters into YCbCr-coded profiles: the portable readers apply the
  // matrix once at the coded depth, the vector readers on the 16-bit scale, so
  // the frames differ; the decoded rasters of the two frames stay close
  // (floors 1 dB below the measured PSNR between them).
  struct Case { uint32_t id; uint32_t componentType; double floor; };
  // (10-in-16 words into the 8-bit profile part furthest: each sample is
  // rounded to 8 bits before the matrix there.)
  const Case cases[] = {{1235, 4, 73.2}, {1237, 4, 51.9}, {1237, 1, 77.9}};
  for (const Case& c : cases) {
    Stream s;
    KEL_MakeCompressedParamsHD(&s.c, c.id, 0);
    s.c.colourTag = 1;
    s.c.colourModel = 1;  // converted to YCbCr by the encoder
    UncompressedParams u{};
    KEL_MakeUncompressedParams(&u, c.componentType, 0, 2, 0x8, 64, 0, 0, 0, 0);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(0, KEL_GetRasterSize(&s.c, &u, 1, &width, &height));
    const test::CodePlanes scene = test::naturalScene(width, height, true);
    UncompressedParams words = u;
    KEL_MakeUncompressedParams(&words, 4, 0, 2, 0x8, 64, 0, 0, 0, 0);
    std::vector<uint8_t> raster = test::rgbWordRaster(scene, KEL_GetRowBytes(width, &words), 4);
    if (c.componentType == 1) raster = highBytes(raster);
    s.frame = test::encodeRaster(s.c, u, raster);
    setPortableReadersForTests(true);
    Stream p = s;
    p.frame = test::encodeRaster(s.c, u, raster);
    setPortableReadersForTests(false);
    ASSERT_FALSE(s.frame.empty()) << c.id;
    ASSERT_FALSE(p.frame.empty()) << c.id;
    EXPECT_FALSE(s.frame == p.frame) << c.id;
    const Apart d = apart(decode(s, 4, 1, false), decode(p, 4, 1, false), true);
    EXPECT_GE(d.psnr, c.floor) << c.id << " type " << c.componentType;
  }
}

}  // namespace
}  // namespace kelzi
