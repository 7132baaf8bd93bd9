// The 8-bit RGB(A) writer's planar lines of 8-bit samples: the worked colour
// values of the inverse matrix, every byte order of the family, the resampler's
// single lines read where the pointers are, the lines of a field and 4:2:0
// rows, exactly the row's pixels.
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

// Lines of a field (plane lines 2 * firstLine on, rows lineStep pitches apart)
// and 4:2:0 rows (chroma shared by row pairs, the mean rounded up): lines of
// one grey level each show which plane line a row took.
TEST(Rgb8PlanarLines8, LinesOfAFieldAndFourTwoZeroRows) {
  const uint32_t width = 32, pitch = 4 * width + 16;
  for (uint32_t formatCode : {1u, 256u}) {
    SCOPED_TRACE(formatCode);
    auto w = writerOf(formatCode, width, 8, true, false, pitch);
    std::vector<uint8_t> y(size_t{width} * 16), c(size_t{width / 2} * 16, 128);
    for (uint32_t line = 0; line < 16; ++line) std::fill_n(y.begin() + line * width, width, uint8_t(10 * line + 5));
    ConvertOptions o{};
    o.lineStep = 2;
    o.lastBand = 1;
    GuardedRaster raster(size_t{pitch} * 6);
    ASSERT_EQ(w->writePlanarLines(y.data(), c.data(), c.data(), raster.data(), 2, 3, &o), 0);
    ASSERT_TRUE(raster.guardsIntact());
    const std::vector<uint8_t> got = raster.bytes();
    for (uint32_t row = 0; row < 6; ++row) {
      for (uint32_t b = 0; b < pitch; ++b) {
        const uint8_t v = got[size_t{row} * pitch + b];
        if (row % 2 == 1 || b >= 4 * width) {
          ASSERT_EQ(v, GuardedRaster::kUntouched) << row << " " << b;
        } else if (b % 4 != 3) {
          // 4:2:2 from field line 2 (plane line 4); 4:2:0 from line 0.
          const uint32_t line = 2 * ((formatCode == 1 ? 2 : 0) + row / 2);
          ASSERT_EQ(v, 10 * line + 5) << row << " " << b;
        }
      }
    }
  }
  // 4:2:0 chroma: row 1 takes the rounded-up mean of chroma lines 0 and 1.
  auto w = writerOf(256, width, 8, true, false);
  std::vector<uint8_t> y(size_t{width} * 4, 100), cb(size_t{width} * 2, 128), cr(cb.size(), 128);
  std::fill_n(cr.begin(), width / 2, uint8_t(200));          // chroma line 0 (plane line 0)
  std::fill_n(cr.begin() + width, width / 2, uint8_t(201));  // chroma line 1 (plane line 2)
  ConvertOptions o{};
  GuardedRaster raster(size_t{4} * width * 2);
  ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 2, &o), 0);
  const std::vector<uint8_t> got = raster.bytes();
  EXPECT_EQ(got[2], 199);  // red of Cr 200
  std::vector<uint8_t> y1(width, 100), b1(width / 2, 128), r1(width / 2, 201);
  GuardedRaster one(size_t{4} * width);
  ASSERT_EQ(w->writePlanarLines(y1.data(), b1.data(), r1.data(), one.data(), 0, 1, &o), 0);
  // Row 1 took the mean 201 ((200 + 201 + 1) / 2): its red is that of Cr 201.
  EXPECT_EQ(got[4 * width + 2], one.bytes()[2]);
}

TEST(Rgb8PlanarLines8, Refusals) {
  uint8_t px[64] = {};
  GuardedRaster raster(256);
  std::unique_ptr<RasterWriter> fresh(createRgb8SimdWriter(true));
  EXPECT_EQ(fresh->writePlanarLines(px, px, px, raster.data(), 0, 1, nullptr), kConvNotInitialised);
  auto w = writerOf(1, 16, 8, true, true);
  EXPECT_EQ(w->writePlanarLines(px, nullptr, px, raster.data(), 0, 1, nullptr), kConvNullBuffer);
  EXPECT_EQ(writerOf(256, 16, 8, true, true)->writePlanarLines(px, px, px, raster.data(), 0, 2, nullptr),
            kConvNullBuffer);
  EXPECT_EQ(writerOf(2, 16, 8, true, true)->writePlanarLines(px, px, px, raster.data(), 0, 1, nullptr),
            kConvSamplingUnsupported);
  EXPECT_EQ(writerOf(1, 16, 1, true, true)->writePlanarLines(px, px, px, raster.data(), 0, 1, nullptr),
            kConvPathUnsupported);
  EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(256, GuardedRaster::kUntouched));
  EXPECT_TRUE(raster.guardsIntact());
}

}  // namespace
}  // namespace kelzi
