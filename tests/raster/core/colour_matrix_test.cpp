#include "raster/core/colour_matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/kernels/colour_step.h"

namespace kelzi {
namespace {

// A converter configured for one direction, width and scale (block layout 7).
struct Converter : RasterConverter {
  Converter(uint32_t code, uint16_t lineWidth, uint32_t pictureScale = 1) {
    RasterConversionParams p;
    p.outputColourCode = code;
    p.width = lineWidth;
    p.scale = pictureScale;
    p.blockLayout = 7;
    EXPECT_EQ(configure(p), 0);
  }
};

TEST(ColourMatrix, MacroblockSamplesUseBitsFourToFifteen) {
  // One macroblock of (512, 960, 512) in the 10-bit domain, code 8: (460, 968, 546).
  std::vector<uint16_t> mb(512);
  for (int i = 0; i < 256; ++i) mb[i] = 512 << 4 | 0xF;   // luma, low bits dropped
  for (int i = 256; i < 384; ++i) mb[i] = 960 << 4;       // Cb
  for (int i = 384; i < 512; ++i) mb[i] = 512 << 4;       // Cr
  const Converter c(8, 16);
  std::vector<uint16_t> out(512, 0);
  rematrixMacroblocks(c, mb.data(), out.data(), 1, nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], 460 << 4);
  for (int i = 256; i < 384; ++i) ASSERT_EQ(out[i], 968 << 4);
  for (int i = 384; i < 512; ++i) ASSERT_EQ(out[i], 546 << 4);
  // In place gives the same; another code only limits (0xFFFF -> 0x3FF0).
  rematrixMacroblocks(c, mb.data(), mb.data(), 1, nullptr);
  EXPECT_EQ(mb, out);
  std::vector<uint16_t> high(512, 0xFFFF);
  rematrixMacroblocks(Converter(2, 16), high.data(), high.data(), 1, nullptr);
  EXPECT_EQ(high, std::vector<uint16_t>(512, 0x3FF0));
  // Null buffers or a count of 0 touch nothing.
  std::vector<uint16_t> untouched(512, 7);
  rematrixMacroblocks(c, nullptr, untouched.data(), 1, nullptr);
  rematrixMacroblocks(c, mb.data(), untouched.data(), 0, nullptr);
  EXPECT_EQ(untouched, std::vector<uint16_t>(512, 7));
}

// At scale 2 a reduced block row holds two 4-sample rows: luma B samples 4 and
// 5 pair with chroma position 6.
TEST(ColourMatrix, ReducedScalePairing) {
  std::vector<uint16_t> mb(512, 0);
  for (int i = 0; i < 64; ++i) mb[64 + i] = 512 << 4;  // luma B (upper right)
  for (int i = 0; i < 8; ++i) {
    mb[256 + i] = 512 << 4;  // Cb row 0 neutral
    mb[384 + i] = 512 << 4;  // Cr row 0 neutral ...
  }
  mb[384 + 6] = 960 << 4;    // ... except position 6
  rematrixMacroblocks(Converter(8, 16, 2), mb.data(), mb.data(), 1, nullptr);
  // (512, 512, 960) -> luma 419 for the two samples paired with c6.
  EXPECT_EQ(mb[64 + 4], 419 << 4);
  EXPECT_EQ(mb[64 + 5], 419 << 4);
  EXPECT_EQ(mb[64 + 6], 512 << 4);
  EXPECT_EQ(mb[64 + 3], 512 << 4);
}

TEST(ColourMatrix, PlanarLinesConvertExactlyTheirWidth) {
  // 16-bit lines: bits 12-15 ignored; width 21 converts 21 luma and 10 chroma
  // samples and nothing past them.
  for (auto fn : {rematrixPlanarLines16, +[](const RasterConverter& c, const uint16_t* a, const uint16_t* b,
                                             const uint16_t* d, uint16_t* e, uint16_t* f, uint16_t* g) {
                    EXPECT_EQ(rematrixPlanarLines16Scalar(c, a, b, d, e, f, g), 0);
                  }}) {
    const Converter c(4, 21);
    std::vector<uint16_t> y(32, 0x1200 | 512), cb(16, 960), cr(16, 512);
    y[20] = 0x0FFF;
    fn(c, y.data(), cb.data(), cr.data(), y.data(), cb.data(), cr.data());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(y[i], 556) << i;
    EXPECT_EQ(y[20], 1023);                    // no chroma of its own: limited only
    EXPECT_EQ(y[21], 0x1200 | 512);            // past the width
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cb[i], 955);
    EXPECT_EQ(cb[10], 960);
    EXPECT_EQ(cr[9], 480);
    EXPECT_EQ(cr[10], 512);
  }
  const Converter c(4, 4);
  uint16_t v[4] = {1, 2, 3, 4};
  EXPECT_EQ(rematrixPlanarLines16Scalar(c, v, v, nullptr, v, v, v), 1);
}

TEST(ColourMatrix, EightBitLinesAnyAlignmentSameBytes) {
  std::mt19937 rng(1);
  const uint16_t width = 720;
  std::vector<uint8_t> y(width), cb(width / 2 + 8), cr(width / 2 + 8);
  for (auto& v : y) v = static_cast<uint8_t>(rng());
  for (auto& v : cb) v = static_cast<uint8_t>(rng());
  for (auto& v : cr) v = static_cast<uint8_t>(rng());
  const Converter c(8, width);
  std::vector<uint8_t> y1(width), cb1(width / 2), cr1(width / 2);
  rematrixPlanarLines8(c, y.data(), cb.data(), cr.data(), y1.data(), cb1.data(), cr1.data());
  // The same chroma 8 bytes off: copy it there first.
  std::vector<uint8_t> cbOff(cb.size() + 8), crOff(cr.size() + 8);
  std::copy(cb.begin(), cb.end(), cbOff.begin() + 8);
  std::copy(cr.begin(), cr.end(), crOff.begin() + 8);
  std::vector<uint8_t> y2(width), cb2(width / 2), cr2(width / 2);
  rematrixPlanarLines8(c, y.data(), cbOff.data() + 8, crOff.data() + 8, y2.data(), cb2.data(), cr2.data());
  EXPECT_EQ(y1, y2);
  EXPECT_EQ(cb1, cb2);
  EXPECT_EQ(cr1, cr2);
  // Against the per-pair rule directly.
  for (int i = 0; i < width / 2; ++i) {
    uint16_t yy[2] = {y[2 * i], y[2 * i + 1]}, b = cb[i], r = cr[i];
    colourStepPairsScalar(colourStepFor(8), yy, &b, &r, 1, 128, 255);
    ASSERT_EQ(y1[2 * i], yy[0]);
    ASSERT_EQ(y1[2 * i + 1], yy[1]);
    ASSERT_EQ(cb1[i], b);
    ASSERT_EQ(cr1[i], r);
  }
}

}  // namespace
}  // namespace kelzi
