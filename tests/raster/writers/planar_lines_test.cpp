// Planar-line paths of the 8-bit and 16-bit YCbCr writers: the packers' sample
// rules, row placement by frame layout, reduced sizes, 4:2:0 field rows, the
// colour step and statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "raster/core/colour_matrix.h"
#include "raster/factory/converter_factory.h"
#include "raster/kernels/planar_pack.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {
namespace {

TEST(PlanarPack, SampleRules) {
  struct Case {
    uint16_t sample;
    // Unclamped, the 8-bit code is the sample plus 2, shifted right by 2 and capped at 255: 3
    // gives 5 >> 2 = 1, and 1023 gives 256, capped to 255. The sum wraps in 16 bits, so 65534
    // gives 0. Clamped, the sample is first held to 4..1019, so 0 gives 1 and 65534 gives 255.
    int unclamped8, clamped8;
    // The 16-bit word is the sample shifted left by 6 with the overflow dropped, so 1024 gives
    // 0x0000. The clamp to 0x0100..0xFEC0 comes after the shift, which is why a clamped 1024 ends
    // at 0x0100 here but at 255 in 8 bits.
    int unclamped16, clamped16;
  };
  const Case cases[] = {{0, 0, 1, 0x0000, 0x0100},    {1, 0, 1, 0x0040, 0x0100},    {3, 1, 1, 0x00C0, 0x0100},
                        {4, 1, 1, 0x0100, 0x0100},    {512, 128, 128, 0x8000, 0x8000}, {1018, 255, 255, 0xFE80, 0xFE80},
                        {1019, 255, 255, 0xFEC0, 0xFEC0}, {1023, 255, 255, 0xFFC0, 0xFEC0}, {1024, 255, 255, 0x0000, 0x0100},
                        {65534, 0, 255, 0xFF80, 0xFEC0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    // Luma and both chroma planes carry the same sample, so the unclamped checks can read a luma
    // position and the clamped ones a chroma position.
    const uint16_t y[2] = {c.sample, c.sample}, ch[1] = {c.sample};
    uint8_t b[4];
    uint16_t w[4];
    packPlanar10To8Scalar(y, ch, ch, b, 2, false, false);
    EXPECT_EQ(b[0], c.unclamped8);
    packPlanar10To8Scalar(y, ch, ch, b, 2, true, false);
    EXPECT_EQ(b[1], c.clamped8);
    packPlanar10To16Scalar(y, ch, ch, reinterpret_cast<uint8_t*>(w), 2, false, false);
    EXPECT_EQ(w[0], c.unclamped16);
    packPlanar10To16Scalar(y, ch, ch, reinterpret_cast<uint8_t*>(w), 2, true, false);
    EXPECT_EQ(w[3], c.clamped16);
  }
  // Pixel-pair order: Y 1023, Cb 0, Cr 512.
  const uint16_t y[2] = {1023, 1023}, cb[1] = {0}, cr[1] = {512};
  uint8_t b[4];
  // The last flag picks the order: false gives Y Cb Y Cr, true gives Cb Y Cr Y. The second call
  // also clamps, which lifts Cb 0 to 1.
  packPlanar10To8Scalar(y, cb, cr, b, 2, false, false);
  EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{255, 0, 255, 128}));
  packPlanar10To8Scalar(y, cb, cr, b, 2, true, true);
  EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{1, 255, 128, 255}));
}

// Baseline that the tests adjust before init. A rowBytes of 0 stands for a tight pitch: 2 bytes
// per pixel in 8-bit output, 4 in 16-bit.
RasterConversionParams writerParams(uint16_t width, uint16_t height, uint32_t frameLayout, uint32_t rowBytes) {
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = frameLayout;
  p.colourLayout = 1;
  p.scale = 1;
  p.bitDepth = 8;
  p.width = width;
  p.height = height;
  p.rasterRowBytes = rowBytes;
  p.rowBytes = rowBytes;
  p.blockLayout = 7;
  p.outputColourCode = 8;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// Planes of `lines` lines whose luma samples name their line: 4 * (10 + line).
struct NamedPlanes {
  NamedPlanes(uint32_t width, uint32_t lines) : y(size_t(width) * lines), cb(size_t(width / 2) * lines), cr(cb.size()) {
    for (uint32_t i = 0; i < lines; ++i) {
      std::fill_n(y.begin() + long(i) * width, width, uint16_t(4 * (10 + i)));
      std::fill_n(cb.begin() + long(i) * (width / 2), width / 2, uint16_t(4 * (100 + i)));
      std::fill_n(cr.begin() + long(i) * (width / 2), width / 2, uint16_t(4 * (150 + i)));
    }
  }
  std::vector<uint16_t> y, cb, cr;
};

// Line written to each raster row (-1: untouched), read from the first luma byte.
std::vector<int> rowsOf(const std::vector<uint8_t>& raster, size_t pitch, size_t rows, bool wide) {
  std::vector<int> lines;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* p = raster.data() + r * pitch;
    const int v = wide ? ((p[1] << 8 | p[0]) >> 6) / 4 : p[0];
    // A written row cannot pass for an untouched one: luma codes start at 10 and the tests use few
    // lines, far below 0xEE.
    lines.push_back(p[0] == 0xEE && p[1] == 0xEE ? -1 : v - 10);
  }
  return lines;
}

// On the field layouts, frame line n goes to row n / 2 of its field, and the lower field begins at
// half the height plus the gap. Even lines form the upper field for layouts 4 and 128, the lower
// one for 8 and 256.
TEST(PlanarWriters, RowsPlacedByFrameLayout) {
  struct Case {
    const char* name;
    bool wide;
    uint32_t frameLayout, firstLine, lineCount, rowBytes, fieldGapRows;
    uint16_t height;
    std::vector<int> rows;  // line found in rows 0..height-1
  };
  const Case cases[] = {
      {"interleaved, first line 2", false, 1, 2, 3, 0, 0, 8, {-1, -1, 0, 1, 2, -1, -1, -1}},
      {"fields, first on top", false, 4, 0, 4, 0, 0, 8, {0, 2, -1, -1, 1, 3, -1, -1}},
      {"fields, first below", false, 8, 0, 4, 0, 0, 8, {1, 3, -1, -1, 0, 2, -1, -1}},
      {"fields with a gap of two rows", false, 256, 0, 4, 0, 2, 8, {1, 3, -1, -1, -1, -1, 0, 2}},
      {"fields from frame line 2", false, 128, 2, 2, 0, 0, 8, {-1, 0, -1, -1, -1, 1, -1, -1}},
      {"staged width, padded pitch", false, 4, 0, 4, 112, 0, 8, {0, 2, -1, -1, 1, 3, -1, -1}},
      {"16-bit fields from frame line 2", true, 4, 2, 4, 256, 0, 16,
       {-1, 0, 2, -1, -1, -1, -1, -1, -1, 1, 3, -1, -1, -1, -1, -1}},
      {"one line on a field layout is one row", false, 4, 3, 1, 0, 0, 8, {-1, -1, -1, 0, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t w = 40;
    const size_t pitch = c.rowBytes ? c.rowBytes : size_t(w) * (c.wide ? 4 : 2);
    std::unique_ptr<RasterWriter> writer(c.wide ? createYcc16SimdPlanarWriter(3, true)
                                                : createYcc8SimdPlanarWriter(3, true));
    RasterConversionParams p = writerParams(w, c.height, c.frameLayout, c.rowBytes);
    // The gap is given in bytes: two rows of 80 bytes make 160, and the lower field of an 8-row
    // frame then starts at row 4 + 2 = 6.
    p.fieldGap = uint32_t(c.fieldGapRows * pitch);
    ASSERT_EQ(writer->init(p), 0);
    NamedPlanes planes(w, c.lineCount);
    std::vector<uint8_t> raster(pitch * (c.height + c.fieldGapRows), 0xEE);
    ASSERT_EQ(writer->writePlanarLines(planes.y.data(), planes.cb.data(), planes.cr.data(), raster.data(),
                                       c.firstLine, c.lineCount, nullptr),
              0);
    auto rows = rowsOf(raster, pitch, c.height + c.fieldGapRows, c.wide);
    rows.resize(c.rows.size());
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(writer->frameLayout, c.frameLayout);  // the configuration stays
    // Each row holds exactly width pixels: the padding of a wider pitch is untouched.
    for (size_t r = 0; r < c.height; ++r)
      for (size_t x = size_t(w) * (c.wide ? 4 : 2); x < pitch; ++x) ASSERT_EQ(raster[r * pitch + x], 0xEE);
  }
}

TEST(PlanarWriters, EightBitReducedSizes) {
  const uint16_t w = 64;
  for (uint32_t scale : {2u, 4u}) {
    SCOPED_TRACE(scale);
    std::unique_ptr<RasterWriter> writer(createYcc8SimdPlanarWriter(0, false));
    RasterConversionParams p = writerParams(w, 16, 1, 72);
    p.scale = scale;
    ASSERT_EQ(writer->init(p), 0);
    NamedPlanes planes(w, 8);
    for (size_t x = 0; x < w; ++x) planes.y[x] = uint16_t(4 * x);  // line 0: luma names the sample
    std::vector<uint8_t> raster(64 * 8, 0xEE);
    ASSERT_EQ(writer->writePlanarLines(planes.y.data(), planes.cb.data(), planes.cr.data(), raster.data(), 0, 8,
                                       nullptr),
              0);
    const size_t pixels = scale == 2 ? 32 : 16;
    for (size_t x = 0; x < pixels; ++x) EXPECT_EQ(raster[2 * x], scale * x) << x;  // every s-th sample
    // At scale 4 a row is 16 pixels or 32 bytes, so byte 32 must be untouched. At scale 2 the 32
    // pixels fill the 64 bytes.
    if (2 * pixels < 64) {
      EXPECT_EQ(raster[2 * pixels], 0xEE);
    }
    EXPECT_EQ(raster[64], 10 + int(scale));  // output line 1 from input line s, rows 64 bytes apart
    // Eight input lines give 8 / scale output lines, so row 4 or row 2 is the first one that must
    // stay untouched.
    EXPECT_EQ(raster[64 * (8 / scale)], 0xEE);
  }
}

// A row between two chroma lines takes their mean: at phase 0, row 1 lies between codes 100 and
// 102 and gets 101, written 202 in the table.
TEST(PlanarWriters, SixteenBitFieldRowsOf420Lines) {
  struct Case {
    const char* name;
    bool phase, firstBand, lastBand;
    // At phase 0, row 3 needs the chroma line below the band: with more below it averages 102 and
    // 104 to 103, in the last band it repeats 102. At phase 1, row 0 would need the line above, so
    // the first band repeats 100.
    std::vector<int> chroma;  // Cb code of field rows 0..3 (x2 to keep halves)
  };
  // Field chroma line j is plane line 2j: codes 100 + 2j (lines 0, 2, 4 hold 100, 102, 104).
  const Case cases[] = {{"phase 0, last band", false, false, true, {200, 202, 204, 204}},
                        {"phase 0, more below", false, false, false, {200, 202, 204, 206}},
                        {"phase 1, first band", true, true, false, {200, 200, 202, 204}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t w = 16;
    std::unique_ptr<RasterWriter> writer(createYcc16SimdPlanarWriter(0, false));
    RasterConversionParams p = writerParams(w, 16, 1, 0);
    p.formatCode = 256;
    ASSERT_EQ(writer->init(p), 0);
    NamedPlanes planes(w, 8);  // luma: both fields' lines; chroma lines 4 on stand for the lines after the band
    ConvertOptions o{};
    o.chromaPhase = c.phase;
    o.firstBand = c.firstBand;
    o.lastBand = c.lastBand;
    o.lineStep = 2;
    std::vector<uint8_t> raster(size_t(w) * 4 * 8, 0xEE);
    ASSERT_EQ(writer->writePlanarLines(planes.y.data(), planes.cb.data(), planes.cr.data(), raster.data(), 0, 4, &o),
              0);
    std::vector<int> chroma;
    for (int row = 0; row < 4; ++row) {
      const uint8_t* px = raster.data() + size_t(row) * 2 * w * 4;
      EXPECT_EQ(((px[1] << 8 | px[0]) >> 6) / 4 - 10, 2 * row);  // field row k takes luma line 2k
      // Doubling before the division keeps a half code visible: a sample of 402 would read 201.
      chroma.push_back(2 * (((px[3] << 8 | px[2]) >> 6)) / 4);
      EXPECT_EQ(raster[size_t(2 * row + 1) * w * 4], 0xEE);  // rowsPerLine 2: the rows between stay
    }
    EXPECT_EQ(chroma, c.chroma);
  }
}

TEST(PlanarWriters, ColourStepConvertsACopy) {
  const uint16_t w = 32;
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    std::unique_ptr<RasterWriter> writer(wide ? createYcc16SimdPlanarWriter(0, false) : createYcc8SimdPlanarWriter(0, false));
    RasterConversionParams p = writerParams(w, 2, 1, 0);
    p.colourConvert = 1;
    p.outputColourCode = 4;
    ASSERT_EQ(writer->init(p), 0);
    std::vector<uint16_t> y(w), cb(w / 2), cr(w / 2);
    for (size_t x = 0; x < w; ++x) y[x] = uint16_t(400 + 9 * x);
    for (size_t x = 0; x < w / 2; ++x) {
      cb[x] = uint16_t(300 + 20 * x);
      cr[x] = uint16_t(700 - 15 * x);
    }
    // The copies first prove that the write left the caller's planes unchanged, then feed the
    // reference conversion, which stores its result in y, cb and cr. The three comparisons
    // therefore have to come before it.
    const auto y0 = y, cb0 = cb, cr0 = cr;
    // Both buffers have the 16-bit size and start zeroed, so in the 8-bit case the comparison also
    // covers the half beyond the row.
    std::vector<uint8_t> raster(size_t(w) * 4), expected(size_t(w) * 4);
    ASSERT_EQ(writer->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), 0);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(cb, cb0);
    EXPECT_EQ(cr, cr0);
    RasterConverter helper;
    ASSERT_EQ(helper.configure(p), 0);
    rematrixPlanarLines16(helper, y0.data(), cb0.data(), cr0.data(), y.data(), cb.data(), cr.data());
    if (wide) {
      packPlanar10To16Scalar(y.data(), cb.data(), cr.data(), expected.data(), w, false, false);
    } else {
      packPlanar10To8Scalar(y.data(), cb.data(), cr.data(), expected.data(), w, false, false);
    }
    EXPECT_EQ(raster, expected);
    EXPECT_NE(y, y0);  // the step changed something
  }
}

// init accepts the unsupported layouts and samplings; it is writePlanarLines that refuses them.
TEST(PlanarWriters, Statuses) {
  const uint16_t w = 16;
  // One vector serves as both Cb and Cr. Its 16 samples are enough for two lines of 8 or for one
  // full-width 4:4:4 line.
  std::vector<uint16_t> y(w * 2), c(w);
  std::vector<uint8_t> raster(w * 4 * 2, 0xEE);
  struct Case {
    const char* name;
    bool wide, init, nullRaster;
    uint32_t formatCode, frameLayout, colourLayout, lineCount;
    int32_t status;
  };
  // No case passes options. The 8-bit 4:2:0 case with colour layout 3 still expects the path
  // status, so the layout has to be checked before the missing options.
  const Case cases[] = {
      {"not initialised", false, false, false, 1, 1, 1, 1, kConvNotInitialised},
      {"null raster", true, true, true, 1, 1, 1, 1, kConvNullBuffer},
      {"layout 3 with two lines", false, true, false, 1, 3, 1, 2, kConvLayoutUnsupported},
      {"layout 0 with two lines", true, true, false, 1, 0, 1, 2, kConvLayoutUnsupported},
      {"4:4:4", true, true, false, 2, 1, 1, 1, kConvSamplingUnsupported},
      {"8-bit 4:2:0 without options", false, true, false, 256, 1, 1, 2, kConvNullBuffer},
      {"8-bit 4:2:0 colour layout 3", false, true, false, 256, 1, 3, 2, kConvPathUnsupported},
      {"colour layout 3", false, true, false, 1, 1, 3, 1, kConvPathUnsupported},
      {"4:2:0 without options", true, true, false, 256, 1, 1, 2, kConvNullBuffer},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<RasterWriter> writer(k.wide ? createYcc16SimdPlanarWriter(4, true) : createYcc8SimdPlanarWriter(4, true));
    RasterConversionParams p = writerParams(w, 2, k.frameLayout, 0);
    p.formatCode = k.formatCode;
    p.colourLayout = k.colourLayout;
    if (k.init) {
      ASSERT_EQ(writer->init(p), 0);
    }
    EXPECT_EQ(writer->writePlanarLines(y.data(), c.data(), c.data(), k.nullRaster ? nullptr : raster.data(), 0,
                                       k.lineCount, nullptr),
              k.status);
    EXPECT_EQ(raster, std::vector<uint8_t>(w * 4 * 2, 0xEE));
  }
}

// Only the first argument differs between the two calls: 1 must give the 8-bit class, 4 the 16-bit
// one. A writer of another class makes the cast give null.
TEST(PlanarWriters, FactoryGivesThePlanarClassesOnThePlanarPath) {
  ConverterFactory f;
  f.setBasicPath(false);
  std::unique_ptr<RasterWriter> w8(f.createRasterWriter(1, 1, true, 8, 0, false, 3));
  std::unique_ptr<RasterWriter> w16(f.createRasterWriter(4, 1, true, 8, 0, false, 3));
  EXPECT_NE(dynamic_cast<Ycc8SimdPlanarWriter*>(w8.get()), nullptr);
  EXPECT_NE(dynamic_cast<Ycc16SimdPlanarWriter*>(w16.get()), nullptr);
}

}  // namespace
}  // namespace kelzi
