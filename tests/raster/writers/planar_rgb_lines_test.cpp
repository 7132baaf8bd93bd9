// Planar-line paths of the 16-bit and 10-in-16 RGB(A) writers: worked pixel
// values, word orders, the group edge, a partial last group and placement.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb16/rgb16_writers.h"

namespace kelzi {
namespace {

// Row bytes are not set here, and the tests expect a tight pitch of four 16-bit words per pixel.
// The coded colour flag selects the matrix: 1 for BT.601, 0 for BT.709.
RasterConversionParams rgbParams(uint16_t width, uint16_t height, uint32_t colourLayout, bool bt601) {
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = 1;
  p.colourLayout = colourLayout;
  p.scale = 1;
  p.bitDepth = 8;
  p.width = width;
  p.height = height;
  p.blockLayout = 7;
  p.outputColourCode = 2;
  p.codedColourFlag = bt601 ? 1 : 0;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// The cast gives both branches of the conditional one pointer type. The caller owns the writer.
std::unique_ptr<RasterWriter> makeWriter(bool tenBit, bool clamp) {
  return std::unique_ptr<RasterWriter>(tenBit ? static_cast<RasterWriter*>(createRgb10in16SimdPlanarWriter(3, clamp))
                                              : createRgb16SimdPlanarWriter(3, clamp));
}

// First pixel's words of a 16-pixel row of constant samples.
std::vector<int> firstPixel(bool tenBit, bool clamp, uint32_t layout, bool bt601, uint16_t y, uint16_t cb, uint16_t cr) {
  auto w = makeWriter(tenBit, clamp);
  // The helper returns a value, so it uses EXPECT: the ASSERT macros only work in functions
  // returning void.
  EXPECT_EQ(w->init(rgbParams(16, 1, layout, bt601)), 0);
  // With constant samples, neighbouring chroma cannot influence the pixel. An unwritten word would
  // show as 0x5555, which no case expects.
  std::vector<uint16_t> luma(16, y), b(8, cb), r(8, cr), raster(64, 0x5555);
  EXPECT_EQ(w->writePlanarLines(luma.data(), b.data(), r.data(), reinterpret_cast<uint8_t*>(raster.data()), 0, 1,
                                nullptr),
            0);
  return {raster[0], raster[1], raster[2], raster[3]};
}

TEST(PlanarRgbLines, WorkedPixels) {
  struct Case {
    const char* name;
    bool tenBit, clamp, bt601;
    uint16_t y, cb, cr;
    std::vector<int> bgra;  // layout 8: B G R A
  };
  // With neutral chroma, 512, the three colours equal luma shifted left by 6: 64 gives 4096 and
  // 940 gives 60160. The clamps differ: 256..65279 for 16-bit words, 0x0100..0xFEC0 (codes
  // 4..1019) for 10-in-16. In the BT.601 saturated case, Cb 0 pulls blue down to 136 << 6 =
  // 0x2200, while red overflows and is clamped to 0xFEC0.
  const Case cases[] = {
      {"16-bit black", false, false, true, 64, 512, 512, {4096, 4096, 4096, 65535}},
      {"16-bit white", false, true, true, 940, 512, 512, {60160, 60160, 60160, 65535}},
      {"16-bit top unclamped", false, false, true, 1023, 512, 512, {65472, 65472, 65472, 65535}},
      {"16-bit top clamped", false, true, true, 1023, 512, 512, {65279, 65279, 65279, 65535}},
      {"16-bit zero clamped", false, true, false, 0, 512, 512, {256, 256, 256, 65535}},
      {"10-in-16 black", true, false, true, 64, 512, 512, {0x1000, 0x1000, 0x1000, 65535}},
      {"10-in-16 white", true, true, false, 940, 512, 512, {0xEB00, 0xEB00, 0xEB00, 65535}},
      {"10-in-16 zero", true, true, true, 0, 512, 512, {0x0100, 0x0100, 0x0100, 65535}},
      {"10-in-16 top", true, false, true, 1023, 512, 512, {0xFFC0, 0xFFC0, 0xFFC0, 65535}},
      {"10-in-16 BT.601 saturated", true, true, true, 1023, 0, 1023, {0x2200, 0xD180, 0xFEC0, 65535}},
      {"10-in-16 BT.709 saturated", true, false, false, 1023, 0, 1023, {0x1780, 0xDC80, 0xFFC0, 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bgra = firstPixel(c.tenBit, c.clamp, 8, c.bt601, c.y, c.cb, c.cr);
    EXPECT_EQ(bgra, c.bgra);
    // Layout 4 holds the same pixel with its words reversed, A R G B, so one expectation serves
    // both orders. Alpha stays 65535 even in the clamped cases.
    const auto argb = firstPixel(c.tenBit, c.clamp, 4, c.bt601, c.y, c.cb, c.cr);
    EXPECT_EQ(argb, (std::vector<int>{65535, c.bgra[2], c.bgra[1], c.bgra[0]}));
  }
  // Red saturates at 65535 before the clamp, which then gives 65279.
  EXPECT_EQ(firstPixel(false, false, 8, true, 1023, 512, 1023)[2], 65535);
  EXPECT_EQ(firstPixel(false, true, 8, true, 1023, 512, 1023)[2], 65279);
}

// Converts a row of `width` pixels; samples chosen per pixel / chroma sample.
std::vector<uint16_t> convertRow(bool tenBit, uint16_t width, const std::vector<uint16_t>& luma,
                                 const std::vector<uint16_t>& cb, const std::vector<uint16_t>& cr) {
  auto w = makeWriter(tenBit, false);
  EXPECT_EQ(w->init(rgbParams(width, 1, 8, true)), 0);
  // The 16 words beyond the row are returned too, so that a caller can check that the writer
  // stopped at the row's end.
  std::vector<uint16_t> raster(size_t(width) * 4 + 16, 0x5555);
  EXPECT_EQ(w->writePlanarLines(luma.data(), cb.data(), cr.data(), reinterpret_cast<uint8_t*>(raster.data()), 0, 1,
                                nullptr),
            0);
  return raster;
}

TEST(PlanarRgbLines, GroupsStopAtTheirEdgeAndAtTheRowsEnd) {
  for (bool tenBit : {false, true}) {
    SCOPED_TRACE(tenBit);
    std::vector<uint16_t> luma(32), cb(16), cr(16);
    for (size_t x = 0; x < 32; ++x) luma[x] = uint16_t(200 + 17 * x);
    for (size_t i = 0; i < 16; ++i) {
      // Cb jumps from 300 to 800 between samples 7 and 8, right at the edge of the first 16-pixel
      // group. Averaging across the edge would give pixel 15 a Cb of 550 and fail the check below.
      cb[i] = uint16_t(i < 8 ? 300 : 800);
      cr[i] = uint16_t(600 - 11 * i);
    }
    const auto full = convertRow(tenBit, 32, luma, cb, cr);
    // Pixel 15 takes sample 7's chroma alone: the same as pixel 14's terms with its own luma.
    std::vector<uint16_t> flat(32, luma[15]), cbFlat(16, cb[7]), crFlat(16, cr[7]);
    const auto own = convertRow(tenBit, 32, flat, cbFlat, crFlat);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(full[4 * 15 + size_t(k)], own[size_t(k)]);
    // A 24-pixel row: the first group as in the 32-pixel row, the partial one as
    // a full group whose missing samples repeat the row's last, and nothing past it.
    const auto part = convertRow(tenBit, 24, luma, cb, cr);
    // The vectors passed for the 24-pixel row go on beyond it with other values, Cr 468 after 479
    // for instance, so a writer that used sample 12 instead of repeating sample 11 could miss the
    // match at pixel 23.
    std::vector<uint16_t> padded = luma, cbPad = cb, crPad = cr;
    for (size_t x = 24; x < 32; ++x) padded[x] = luma[23];
    for (size_t i = 12; i < 16; ++i) {
      cbPad[i] = cb[11];
      crPad[i] = cr[11];
    }
    const auto ref = convertRow(tenBit, 32, padded, cbPad, crPad);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 24 * 4, ref.begin()));
    EXPECT_TRUE(std::all_of(part.begin() + 24 * 4, part.end(), [](uint16_t v) { return v == 0x5555; }));
  }
}

TEST(PlanarRgbLines, LinesPlacedByFrameLayoutAndStatuses) {
  for (bool tenBit : {false, true}) {
    SCOPED_TRACE(tenBit);
    auto w = makeWriter(tenBit, true);
    RasterConversionParams p = rgbParams(16, 8, 8, true);
    p.frameLayout = 4;
    ASSERT_EQ(w->init(p), 0);
    std::vector<uint16_t> luma(16 * 4), chroma(8 * 4, 512);
    for (size_t i = 0; i < 4; ++i) std::fill_n(luma.begin() + long(16 * i), 16, uint16_t(100 + 100 * i));
    std::vector<uint16_t> raster(16 * 4 * 8, 0x5555);
    auto* bytes = reinterpret_cast<uint8_t*>(raster.data());
    ASSERT_EQ(w->writePlanarLines(luma.data(), chroma.data(), chroma.data(), bytes, 0, 4, nullptr), 0);
    // Height 8 puts the lower field at row 4: even lines go to rows 0 and 1, odd lines to rows 4
    // and 5.
    const int rowOfLine[4] = {0, 4, 1, 5};
    for (int line = 0; line < 4; ++line) {
      // convertRow makes its writer without the clamp, yet its rows must equal the clamped ones,
      // because lumas of 100 to 400 with neutral chroma lie inside the clamp range.
      const auto expected = convertRow(tenBit, 16, std::vector<uint16_t>(16, uint16_t(100 + 100 * line)),
                                       std::vector<uint16_t>(8, 512), std::vector<uint16_t>(8, 512));
      EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 64, raster.begin() + 64 * rowOfLine[line]))
          << line;
    }
    EXPECT_EQ(raster[64 * 2], 0x5555);
    EXPECT_EQ(w->frameLayout, 4u);
    // Snapshot for the refused calls that follow: none of them may alter a word of the raster.
    std::vector<uint16_t> before = raster;
    EXPECT_EQ(w->writePlanarLines(nullptr, chroma.data(), chroma.data(), bytes, 0, 1, nullptr), kConvNullBuffer);
    p.colourLayout = 2;
    ASSERT_EQ(w->init(p), 0);
    EXPECT_EQ(w->writePlanarLines(luma.data(), chroma.data(), chroma.data(), bytes, 0, 1, nullptr),
              kConvPathUnsupported);
    // The colour layout goes back to a supported value first, so that the refusal comes from the
    // sampling alone.
    p.colourLayout = 8;
    p.formatCode = 2;
    ASSERT_EQ(w->init(p), 0);
    EXPECT_EQ(w->writePlanarLines(luma.data(), chroma.data(), chroma.data(), bytes, 0, 1, nullptr),
              kConvSamplingUnsupported);
    EXPECT_EQ(raster, before);
  }
}

}  // namespace
}  // namespace kelzi
