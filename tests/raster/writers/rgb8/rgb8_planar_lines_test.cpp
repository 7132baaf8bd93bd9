// The 8-bit RGB(A) writer's planar-line path of three 8-bit planes: the worked
// colour values and byte orders, and every chroma arrangement (4:2:2, 4:2:0
// pairs with the chroma on the first or the second row, one chroma line per
// row as stored or between lines) with the band edges, odd line counts,
// partial groups and row steps, against a per-pixel model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "raster/writers/rgb8/rgb8_writers.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

constexpr uint8_t kUntouched = 0xEE;

RasterConversionParams paramsOf(uint32_t formatCode, uint32_t width, uint32_t colourLayout, bool bt601) {
  RasterConversionParams p = test::writerParams(formatCode, width, 16, colourLayout, 1, 1, 0);
  p.codedColourFlag = bt601 ? 1 : 0;
  return p;
}

TEST(Rgb8PlanarLines, ColoursAndByteOrders) {
  struct Case {
    uint8_t y, cb, cr;
    bool bt601, clamp;
    int red, green, blue;
  };
  const Case cases[] = {{100, 128, 200, true, false, 199, 50, 100}, {100, 128, 200, false, false, 211, 67, 100},
                        {100, 200, 128, true, false, 100, 76, 225}, {100, 200, 128, false, false, 100, 87, 231},
                        {81, 90, 240, true, false, 235, 16, 15},    {0, 128, 128, true, true, 1, 1, 1},
                        {255, 128, 128, true, true, 254, 254, 254}, {0, 128, 128, true, false, 0, 0, 0},
                        {255, 128, 128, true, false, 255, 255, 255}};
  struct Order {
    uint32_t layout, bytes;
    int red, green, blue, alpha;
  };
  for (const Case& c : cases) {
    for (const Order& o : {Order{8, 4, 2, 1, 0, 3}, Order{4, 4, 1, 2, 3, 0}, Order{64, 3, 0, 1, 2, -1},
                           Order{128, 3, 2, 1, 0, -1}}) {
      SCOPED_TRACE(testing::Message() << int(c.y) << " " << int(c.cb) << " " << int(c.cr) << " layout " << o.layout);
      std::unique_ptr<RasterWriter> w(createRgb8SimdWriter(c.clamp));
      ASSERT_EQ(w->init(paramsOf(1, 2, o.layout, c.bt601)), 0);
      const std::vector<uint8_t> y(32, c.y), cb(16, c.cb), cr(16, c.cr);
      std::vector<uint8_t> raster(2 * o.bytes + 4, kUntouched);
      ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), 0);
      for (uint32_t x = 0; x < 2; ++x) {
        const uint8_t* p = raster.data() + x * o.bytes;
        EXPECT_EQ(p[o.red], c.red);
        EXPECT_EQ(p[o.green], c.green);
        EXPECT_EQ(p[o.blue], c.blue);
        if (o.alpha >= 0) {
          EXPECT_EQ(p[o.alpha], 255);
        }
      }
      EXPECT_EQ(raster[2 * o.bytes], kUntouched);
    }
  }
}

// The arrangements of the chroma lines, by the placement rules: row n of a call
// of `count` rows takes chroma lines (a, b), their rounded-up mean when they
// differ. A pair arrangement's odd last row has a line of its own.
struct Arrangement {
  const char* name;
  uint32_t formatCode;
  bool perLine, phase;
};

std::pair<int, int> chromaOf(const Arrangement& a, bool firstBand, bool lastBand, uint32_t count, uint32_t n) {
  const int row = int(n), p = row / 2;
  if (a.formatCode == 1) return {row, row};
  if (a.perLine && !a.phase) return {row, row};
  if (a.perLine) return lastBand && n + 1 == count ? std::pair{row - 1, row - 1} : std::pair{row - 1, row};
  const int own = int(count + 1) / 2;  // chroma lines of the call
  if (!a.phase) return row % 2 == 0 || (lastBand && p + 1 >= own) ? std::pair{p, p} : std::pair{p, p + 1};
  if (row % 2) return {p, p};
  return firstBand && row == 0 ? std::pair{0, 0} : std::pair{p - 1, p};
}

TEST(Rgb8PlanarLines, EveryChromaArrangementAgainstAModel) {
  const Arrangement arrangements[] = {{"4:2:2", 1, false, false},
                                      {"4:2:0 pairs, chroma on the first row", 256, false, false},
                                      {"4:2:0 pairs, chroma on the second row", 256, false, true},
                                      {"4:2:0 a chroma line per row", 256, true, false},
                                      {"4:2:0 a chroma line per row, between lines", 256, true, true}};
  std::mt19937 random(104);
  for (const Arrangement& a : arrangements) {
    for (uint32_t width : {8u, 20u, 33u, 40u}) {
      for (uint32_t count : {1u, 2u, 3u, 4u, 5u}) {
        for (int edges = 0; edges < 4; ++edges) {
          const bool firstBand = edges & 1, lastBand = edges & 2;
          const bool clamp = count % 2 == 0, bt601 = width % 2 == 0;
          const uint8_t lineStep = width == 40 ? 2 : 1;
          SCOPED_TRACE(testing::Message() << a.name << " width " << width << " lines " << count << " first band "
                                          << firstBand << " last band " << lastBand);
          std::unique_ptr<RasterWriter> w(createRgb8SimdWriter(clamp));
          ASSERT_EQ(w->init(paramsOf(a.formatCode, width, 8, bt601)), 0);
          // Planes as the 8-bit line path lays them out, with a chroma line
          // before and after the call's own.
          const uint32_t w16 = (width + 15) / 16 * 16;
          const size_t lumaStride = 2 * w16, chromaStride = a.perLine ? w16 / 2 : w16;
          std::vector<uint8_t> luma(lumaStride * (count + 1)), cb(chromaStride * (count + 3)), cr(cb.size());
          for (auto* v : {&luma, &cb, &cr})
            for (uint8_t& s : *v) s = uint8_t(random());
          const uint8_t* cb0 = cb.data() + chromaStride;
          const uint8_t* cr0 = cr.data() + chromaStride;
          const size_t pitch = 4 * size_t(width);
          std::vector<uint8_t> raster(pitch * lineStep * count + 8, kUntouched);
          ConvertOptions o{};
          o.chromaPerLine = a.perLine;
          o.chromaPhase = a.phase;
          o.firstBand = firstBand;
          o.lastBand = lastBand;
          o.lineStep = lineStep;
          ASSERT_EQ(w->writePlanarLines(luma.data(), cb0, cr0, raster.data(), 0, count, &o), 0);
          std::vector<uint8_t> want(raster.size(), kUntouched);
          for (uint32_t n = 0; n < count; ++n) {
            const auto [ca, cbLine] = chromaOf(a, firstBand, lastBand, count, n);
            std::vector<uint16_t> blue(width / 2 + 8), red(width / 2 + 8);
            for (uint32_t i = 0; i < (width + 1) / 2; ++i) {
              const uint8_t* b0 = cb0 + ca * int64_t(chromaStride);
              const uint8_t* b1 = cb0 + cbLine * int64_t(chromaStride);
              const uint8_t* r0 = cr0 + ca * int64_t(chromaStride);
              const uint8_t* r1 = cr0 + cbLine * int64_t(chromaStride);
              blue[i] = uint16_t(((b0[i] + b1[i] + 1) / 2) << 6);
              red[i] = uint16_t(((r0[i] + r1[i] + 1) / 2) << 6);
            }
            uint8_t* row = want.data() + n * lineStep * pitch;
            for (uint32_t x = 0; x < width; ++x) {
              // A group of 16 pixels; samples past the line repeat its last ones.
              const uint32_t x0 = x / 16 * 16;
              uint16_t y[16], gcb[8], gcr[8];
              for (uint32_t i = 0; i < 16; ++i) y[i] = uint16_t(luma[n * lumaStride + std::min(x0 + i, width - 1)] << 6);
              for (uint32_t i = 0; i < 8; ++i) {
                const uint32_t at = std::min(x0 / 2 + i, (width + 1) / 2 - 1);
                gcb[i] = blue[at], gcr[i] = red[at];
              }
              const test::Rgb16 v = test::referenceYccToRgb(bt601, y, gcb, gcr, int(x - x0));
              const uint32_t channels[3] = {v.b, v.g, v.r};
              for (int k = 0; k < 3; ++k) {
                int byte = std::min<int>((channels[k] + 128) >> 8, 255);
                if (clamp) byte = std::clamp(byte, 1, 254);
                row[4 * x + k] = uint8_t(byte);
              }
              row[4 * x + 3] = 255;
            }
          }
          ASSERT_EQ(raster, want);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
