// Neutral chroma gives grey on every YCbCr to RGB(A) writer: red, green and
// blue come out equal in every family (8-bit, 16-bit, 10-in-16, range-scaled),
// plain and planar class, variant, matrix, colour layout and both macroblock
// paths, and every pixel of the exact width is written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "raster/core/raster_conversion_params.h"
#include "raster/core/raster_writer.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// One writer family under test. `make` returns a new writer that the test takes over in a
// `unique_ptr`; the 8-bit entries ignore its level argument. `elementBytes` is the size of one
// stored channel, so a pixel takes that times the channel count.
struct Family {
  const char* name;
  std::function<RasterWriter*(uint32_t level, bool clamp)> make;
  std::vector<uint32_t> colourLayouts;
  uint32_t elementBytes;
};

uint32_t channelsOf(uint32_t layout) { return layout == 64 || layout == 128 ? 3 : 4; }
// Layout 4 holds alpha first and layout 8 holds it last. The three-channel layouts give -1, which
// matches no channel index, so the check loop skips nothing for them.
int alphaIndexOf(uint32_t layout) { return layout == 4 ? 0 : layout == 8 ? 3 : -1; }

TEST(RgbGrey, NeutralChromaGivesEqualChannelsOnEveryPath) {
  initCpuFeatures();
  const Family families[] = {
      {"rgb8", [](uint32_t, bool c) { return createRgb8SimdWriter(c); }, {4, 8, 64, 128}, 1},
      {"rgb8 planar", [](uint32_t, bool c) { return createRgb8SimdPlanarWriter(c); }, {4, 8, 64, 128}, 1},
      {"rgb16", [](uint32_t l, bool c) { return createRgb16SimdWriter(l, c); }, {4, 8}, 2},
      {"rgb16 planar", [](uint32_t l, bool c) { return createRgb16SimdPlanarWriter(l, c); }, {4, 8}, 2},
      {"10-in-16", [](uint32_t l, bool c) { return createRgb10in16SimdWriter(l, c); }, {4, 8}, 2},
      {"10-in-16 planar", [](uint32_t l, bool c) { return createRgb10in16SimdPlanarWriter(l, c); }, {4, 8}, 2},
      {"range-scaled", [](uint32_t l, bool c) { return createRgbScaled16SimdWriter(l, c); }, {4, 8, 64, 128}, 2},
      {"range-scaled planar", [](uint32_t l, bool c) { return createRgbScaled16SimdPlanarWriter(l, c); },
       {4, 8, 64, 128}, 2},
  };
  // 37 pixels cover two whole 16-pixel macroblocks and five pixels of the third, so the row ends
  // inside a macroblock and on an odd pixel count.
  constexpr uint32_t kWidth = 37, kLines = 16;
  test::MacroblockRow row(3, 1);
  row.fillRandom(5, 0x4000);
  // Runs after the random fill so that the neutral value stands whatever the fill wrote. 8192 is
  // 128 << 6, the 8-bit chroma midpoint at the scale of the macroblock samples.
  for (uint32_t line = 0; line < kLines; ++line)
    for (uint32_t j = 0; j < 24; ++j) row.cb(j, line) = row.cr(j, line) = 8192;
  for (const Family& f : families) {
    // Mask 0 runs the writers with no CPU features, the other with those of the machine.
    for (uint32_t mask : {0u, getCpuFeatureMask()}) {
      for (bool clamp : {false, true}) {
        for (uint32_t layout : f.colourLayouts) {
          for (uint8_t bt601 : {0, 1}) {
            for (bool exact : {false, true}) {
              SCOPED_TRACE(testing::Message() << f.name << " mask " << mask << " clamp " << clamp << " layout "
                                              << layout << " bt601 " << int(bt601) << " exact " << exact);
              // Stays in force through construction, `init` and the write, so whichever of them
              // looks at the CPU features sees this mask.
              setCpuFeatureOverride(mask);
              std::unique_ptr<RasterWriter> w(f.make(simdLevel(mask), clamp));
              ASSERT_NE(w, nullptr);
              // The pitch has no padding: rows adjoin, and the check below can address pixel `px`
              // of the whole raster at `px * pixelBytes`.
              const uint32_t pixelBytes = channelsOf(layout) * f.elementBytes, pitch = kWidth * pixelBytes;
              RasterConversionParams p = test::writerParams(1, kWidth, kLines, layout, 64, 1, pitch);
              p.codedColourFlag = bt601;
              p.blackLevel = kDefaultBlackLevel;
              p.whiteLevel = kDefaultWhiteLevel;
              p.chromaExcursion = kDefaultChromaExcursion;
              ASSERT_EQ(w->init(p), kConvOk);
              // Every byte differs from its neighbours, so a pixel left unwritten
              // shows as unequal channels.
              std::vector<uint8_t> raster(pitch * kLines + 64);
              // The bytes run 11, 48, 85, 122 and so on, modulo 256; an unwritten first pixel in
              // 8-bit layout 4 would read as colours 48, 85, 122.
              for (size_t i = 0; i < raster.size(); ++i) raster[i] = uint8_t(i * 37 + 11);
              const std::vector<uint8_t> before = raster;
              const int32_t status = test::writeRow(*w, row.data(), raster.data(), kWidth, exact);
              // Cleared before the status is asserted, because a failing `ASSERT_EQ` returns from
              // the test at once.
              clearCpuFeatureOverride();
              ASSERT_EQ(status, kConvOk);
              auto element = [&](size_t at) {
                uint16_t v = raster[at];
                if (f.elementBytes == 2) std::memcpy(&v, &raster[at], 2);
                return v;
              };
              for (size_t px = 0; px < size_t{kWidth} * kLines; ++px) {
                uint16_t colour[3];
                int k = 0;
                for (int c = 0; c < int(channelsOf(layout)); ++c) {
                  // Exactly three values are stored, from four channels less alpha or from three.
                  // Their order differs by layout but does not matter to an equality check.
                  if (c != alphaIndexOf(layout)) colour[k++] = element(px * pixelBytes + c * f.elementBytes);
                }
                ASSERT_EQ(colour[0], colour[1]) << "pixel " << px;
                ASSERT_EQ(colour[0], colour[2]) << "pixel " << px;
              }
              // The 64 bytes after the last row must keep their pattern, which catches a write
              // past the end of the picture.
              EXPECT_TRUE(std::equal(raster.begin() + pitch * kLines, raster.end(), before.begin() + pitch * kLines));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
