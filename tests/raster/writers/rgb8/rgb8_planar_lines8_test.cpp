// The 8-bit RGB(A) writer's planar lines of 8-bit samples as the 8-bit line
// resamplers hand them over at reduced size: the worked colour values of the
// inverse matrix in every byte order of the family, a single line read where
// the pointers are whatever its row index, exactly the row's pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raster/writers/rgb8/rgb8_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;

std::unique_ptr<RasterWriter> writerOf(uint32_t formatCode, uint32_t width, uint32_t colourLayout, bool bt601,
                                       bool clamp, uint32_t rowBytes = 0) {
  std::unique_ptr<RasterWriter> w(createRgb8SimdWriter(clamp));
  RasterConversionParams p = test::writerParams(formatCode, width, 16, colourLayout, 512, 2, rowBytes);
  p.codedColourFlag = bt601 ? 1 : 0;
  EXPECT_EQ(w->init(p), 0);
  return w;
}

TEST(Rgb8PlanarLines8, WorkedColoursInEveryByteOrder) {
  struct Case {
    bool bt601, clamp;
    uint8_t y, cb, cr;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {true, false, 100, 128, 128, 100, 100, 100}, {true, false, 100, 128, 200, 199, 50, 100},
      {false, false, 100, 128, 200, 211, 67, 100}, {true, false, 100, 200, 128, 100, 76, 225},
      {false, false, 100, 200, 128, 100, 87, 231}, {true, false, 81, 90, 240, 235, 16, 15},
      {true, false, 0, 128, 128, 0, 0, 0},         {true, false, 255, 128, 128, 255, 255, 255},
      {true, true, 0, 128, 128, 1, 1, 1},          {true, true, 255, 128, 128, 254, 254, 254},
  };
  struct Order {
    uint32_t layout;
    int r, g, b, a;  // byte positions; a < 0: three bytes
  };
  const Order orders[] = {{8, 2, 1, 0, 3}, {4, 1, 2, 3, 0}, {0x40, 0, 1, 2, -1}, {0x80, 2, 1, 0, -1}};
  const uint32_t width = 38;  // two groups of 16 and a cut one
  for (const Case& c : cases) {
    for (const Order& o : orders) {
      SCOPED_TRACE(testing::Message() << int(c.y) << " " << int(c.cb) << " " << int(c.cr) << " layout " << o.layout);
      auto w = writerOf(1, width, o.layout, c.bt601, c.clamp);
      const std::vector<uint8_t> y(width, c.y), cb(width / 2, c.cb), cr(width / 2, c.cr);
      const uint32_t bytes = o.a < 0 ? 3 : 4;
      GuardedRaster raster(size_t{bytes} * width);
      // The resampler's form: one line, its row index, no options.
      ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 7, 1, nullptr), 0);
      ASSERT_TRUE(raster.guardsIntact());
      const std::vector<uint8_t> got = raster.bytes();
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = got.data() + size_t{bytes} * x;
        ASSERT_EQ(p[o.r], c.r) << x;
        ASSERT_EQ(p[o.g], c.g) << x;
        ASSERT_EQ(p[o.b], c.b) << x;
        if (o.a >= 0) {
          ASSERT_EQ(p[o.a], 255) << x;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
