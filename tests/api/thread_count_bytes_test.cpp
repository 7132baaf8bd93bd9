// The thread count changes neither a frame nor a raster: frames encoded at
// 1, 2, 5, 8 and 15 threads are identical byte for byte, and so are the
// rasters each thread count decodes from them. The cases cover one-picture
// and two-field frames, an RGB-coded 4:4:4 frame and a frame with an alpha
// plane (whose alpha macroblocks follow the picture's in the selection), all
// with more rows and selection ranges than threads, so that jobs of every
// phase are spread over the threads in many ways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kelzi.h"
#include "support/round_trip_frames.h"

namespace kelzi {
namespace {

struct Case {
  const char* name;
  uint32_t id;
  uint32_t width, height;  // resolution-independent IDs only
  bool rgb;
  bool alpha;
  uint32_t componentType;  // of the source raster
};

struct Stream {
  CompressedParams c{};
  UncompressedParams source{};
  uint32_t frameLayout = 64;
  std::vector<uint8_t> raster;
};

Stream makeStream(const Case& k) {
  Stream s;
  if (k.id >= 1270) {
    KEL_MakeCompressedParamsRI(&s.c, k.id, k.width, k.height, 1, k.rgb ? 2 : 1, 1, 10, 0, 0, 0, 0, k.alpha ? 1 : 0,
                               0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&s.c, k.id, 0);
    if (k.rgb) {
      s.c.colourModel = 2;
      s.c.colourTag = 1;
    }
  }
  s.frameLayout = k.id == 1241 ? 1 : 64;
  KEL_MakeUncompressedParams(&s.source, k.componentType, 0, k.rgb ? 2 : 1, k.rgb ? 0x8 : 0x1, s.frameLayout, 0, 0, 0,
                             0);
  uint32_t width = 0, height = 0;
  EXPECT_EQ(0, KEL_GetRasterSize(&s.c, &s.source, 1, &width, &height));
  const test::CodePlanes picture = test::naturalScene(width, height, k.rgb);
  const uint32_t pitch = KEL_GetRowBytes(width, &s.source);
  std::vector<double> alpha;
  if (k.alpha) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        alpha.push_back(std::lround(512 + 400 * std::sin(0.013 * x) * std::cos(0.021 * y)));
  }
  s.raster = k.rgb ? test::rgbWordRaster(picture, pitch, k.componentType, k.alpha ? &alpha : nullptr)
                   : test::yccWordRaster(picture, pitch);
  return s;
}

TEST(ThreadCountBytes, FramesAndRastersDoNotDependOnTheThreadCount) {
  ASSERT_EQ(KEL_Initialize(), 0);
  const Case cases[] = {
      {"1235 one picture", 1235, 0, 0, false, false, 4},
      {"1241 two fields", 1241, 0, 0, false, false, 4},
      {"1256 RGB 4:4:4", 1256, 0, 0, true, false, 16},
      {"1270 RGB with alpha", 1270, 1000, 562, true, true, 4},
  };
  const uint32_t threadCounts[] = {1, 2, 5, 8, 15};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Stream s = makeStream(k);
    const std::vector<uint8_t> frame = test::encodeRaster(s.c, s.source, s.raster, 1);
    ASSERT_FALSE(frame.empty());
    for (uint32_t threads : threadCounts) {
      EXPECT_TRUE(test::encodeRaster(s.c, s.source, s.raster, threads) == frame) << threads << " threads";
    }
    const test::GuardedDecode reference = test::decodeGuarded(s.c, s.source, frame, 1, k.alpha);
    ASSERT_EQ(0, reference.createStatus);
    ASSERT_EQ(0, reference.decodeStatus);
    for (uint32_t threads : threadCounts) {
      const test::GuardedDecode d = test::decodeGuarded(s.c, s.source, frame, threads, k.alpha);
      ASSERT_EQ(0, d.decodeStatus) << threads << " threads";
      EXPECT_TRUE(d.guardsIntact) << threads << " threads";
      EXPECT_TRUE(d.raster == reference.raster) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace kelzi
