// Planar-line paths of the writers the 16-bit line resampler feeds 10-bit
// lines: split 10-bit, range-scaled and packed 10-bit YCbCr, 8-bit RGB(A),
// range-scaled RGB(A) and (its 4:2:0 lines) 16-bit RGB(A). Their sample rules
// and the worked values, row placement in both planes and field areas, exactly
// width pixels a row, the 4:2:0 chroma placements against a per-pixel model,
// and variant identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/raster_conversion_params.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"

namespace kelzi {
namespace {

// Fill byte of the output buffers. A byte that still holds 0xEE counts as not written, so the
// values the tests use to recognise a written row must differ from it.
constexpr uint8_t kUntouched = 0xEE;

// Derives the macroblock counts by rounding up, and padLines as the lines the last macroblock row
// has beyond the picture: height 8 gives mbRows 1 and padLines 8, height 16 gives 1 and 0. The
// expectations below treat rowBytes 0 as tightly packed rows, and bt601 selects the matrix through
// codedColourFlag.
RasterConversionParams paramsOf(uint32_t width, uint32_t height, uint32_t formatCode = 1, uint32_t colourLayout = 1,
                                uint32_t frameLayout = 1, uint32_t rowBytes = 0, bool bt601 = false) {
  RasterConversionParams p;
  p.formatCode = formatCode;
  p.frameLayout = frameLayout;
  p.colourLayout = colourLayout;
  p.scale = 1;
  p.bitDepth = 10;
  p.width = static_cast<uint16_t>(width);
  p.height = static_cast<uint16_t>(height);
  p.mbColumns = static_cast<uint16_t>((width + 15) / 16);
  p.mbRows = static_cast<uint16_t>((height + 15) / 16);
  p.padLines = static_cast<uint16_t>(16 * p.mbRows - height);
  p.rowBytes = rowBytes;
  p.rasterRowBytes = rowBytes;
  p.blockLayout = 7;
  p.outputColourCode = 8;
  p.codedColourFlag = bt601 ? 1 : 0;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// `lines` lines of planes: Y of `width` samples, Cb and Cr of width / 2, two
// spare lines before and after (a 4:2:0 call may read the field's chroma line
// before and after its own).
struct Planes {
  // cr takes its size from cb, which works because members are initialised in declaration order
  // and cb is declared before cr. The vectors start as zeros, spare lines included. An odd width
  // rounds the chroma down: width 37 gives 18 samples a line.
  Planes(uint32_t width, uint32_t lines) : w(width), y(size_t(width) * (lines + 4)), cb((width / 2) * (lines + 4)),
                                           cr(cb.size()) {}
  // Valid lines run from -2 to lines + 1. The offset of 2 is added before the cast to size_t, so
  // line -2 becomes index 0 instead of wrapping to a huge value.
  uint16_t* luma(int line) { return y.data() + size_t(line + 2) * w; }
  uint16_t* blue(int line) { return cb.data() + size_t(line + 2) * (w / 2); }
  uint16_t* red(int line) { return cr.data() + size_t(line + 2) * (w / 2); }
  uint32_t w;
  std::vector<uint16_t> y, cb, cr;
};

// Puts the little-endian word together from bytes, so the offset needs no alignment. The cast to
// int16_t turns words from 0x8000 up into the negative values that range scaling yields below
// black.
int16_t wordAt(const std::vector<uint8_t>& raster, size_t byte) {
  return int16_t(raster[byte] | raster[byte + 1] << 8);
}

// --- Split 10-bit ---------------------------------------------------------

struct SplitOut {
  std::vector<uint8_t> high, low;
  ConvertOptions options{};
  // options holds raw pointers into this object's own vectors: a copy would still point at the
  // source's buffers, and growing either vector would leave them dangling. The tests build it in
  // place and pass its options by address.
  SplitOut(size_t highBytes, size_t lowBytes) : high(highBytes, kUntouched), low(lowBytes, kUntouched) {
    options.highPlane = high.data();
    options.lowPlane = low.data();
  }
};

// A 10-bit code splits into its upper eight bits and its lower two: 601 is 150 x 4 + 1. With
// clamping the code is first held to 4..1019, so 0 gives 1 and 0, and 65535 gives 254 and 3
// because the word is read as unsigned. Without clamping only the low ten bits survive: 1027
// becomes 3, which is high 0, low 3.
TEST(ResampledPlanarWriters, SplitSamplesAndPairOrder) {
  struct Case {
    uint16_t value;
    bool clamp;
    int high, low;
  };
  const Case cases[] = {{0, true, 1, 0},      {1023, true, 254, 3},  {65535, true, 254, 3}, {600, true, 150, 0},
                        {601, true, 150, 1},  {1024, true, 254, 3},  {0, false, 0, 0},      {1023, false, 255, 3},
                        {1024, false, 0, 0},  {1027, false, 0, 3}};
  for (const Case& c : cases) {
    for (uint32_t level : {3u, 4u}) {
      SCOPED_TRACE(testing::Message() << c.value << " clamp " << c.clamp << " level " << level);
      std::unique_ptr<RasterWriter> w(createYcc10SplitSimdPlanarWriter(level, c.clamp));
      ASSERT_EQ(w->init(paramsOf(2, 2)), 0);
      const uint16_t y[2] = {c.value, c.value}, ch[1] = {c.value};
      // Two pixels make four samples: one byte each in the high plane, while their four 2-bit
      // remainders share a single byte of the low plane.
      SplitOut out(4, 1);
      ASSERT_EQ(w->writePlanarLines(y, ch, ch, out.high.data(), 0, 1, &out.options), 0);
      EXPECT_EQ(std::vector<int>(out.high.begin(), out.high.end()), std::vector<int>(4, c.high));
      // Multiplying by 0x55 repeats a 2-bit value in the four slots of the byte: 1 gives 0x55 and
      // 3 gives 0xFF.
      EXPECT_EQ(out.low[0], c.low * 0x55);
    }
  }
  // Cb 512, Y0 64, Cr 513, Y1 1019 in both component orders.
  for (uint32_t layout : {1u, 2u}) {
    std::unique_ptr<RasterWriter> w(createYcc10SplitSimdPlanarWriter(3, true));
    ASSERT_EQ(w->init(paramsOf(2, 2, 1, layout)), 0);
    const uint16_t y[2] = {64, 1019}, cb[1] = {512}, cr[1] = {513};
    SplitOut out(4, 1);
    ASSERT_EQ(w->writePlanarLines(y, cb, cr, out.high.data(), 0, 1, &out.options), 0);
    EXPECT_EQ(std::vector<int>(out.high.begin(), out.high.end()),
              layout == 2 ? (std::vector<int>{128, 16, 128, 254}) : (std::vector<int>{16, 128, 254, 128}));
    // The first sample takes the lowest two bits. Layout 2 has the remainders 0, 0, 1, 3 for Cb,
    // Y0, Cr, Y1, so 1 x 16 + 3 x 64 = 208. Layout 1 has 0, 0, 3, 1 for Y0, Cb, Y1, Cr, so 3 x 16
    // + 1 x 64 = 112.
    EXPECT_EQ(out.low[0], layout == 2 ? 208 : 112);
  }
}

TEST(ResampledPlanarWriters, SplitRowsInBothPlanes) {
  struct Case {
    const char* name;
    uint32_t width, height, frameLayout, rowBytes, firstLine, lines;
    std::vector<size_t> high, low;  // where each line starts in each plane
  };
  const Case cases[] = {
      {"fields, first on top", 32, 8, 4, 0, 0, 4, {0, 320, 64, 384}, {0, 320, 16, 336}},
      {"fields, first below", 32, 8, 8, 0, 0, 2, {320, 0}, {320, 0}},
      {"frame rows from line 2", 32, 8, 1, 0, 2, 1, {128}, {32}},
      {"frame rows from line 2, padded pitch", 32, 8, 1, 96, 2, 3, {192, 288, 384}, {48, 72, 96}},
      {"one line on a field layout is one row", 32, 8, 4, 0, 3, 1, {192}, {48}},
      {"width not a multiple of 16", 34, 8, 1, 0, 1, 2, {68, 136}, {17, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RasterWriter> w(createYcc10SplitSimdPlanarWriter(4, true));
    ASSERT_EQ(w->init(paramsOf(c.width, c.height, 1, 1, c.frameLayout, c.rowBytes)), 0);
    const size_t pitch = std::max<size_t>(2 * c.width, c.rowBytes);
    Planes in(c.width, c.lines);
    for (uint32_t i = 0; i < c.lines; ++i) {
      std::fill_n(in.luma(int(i)), c.width, uint16_t(4 * (10 + i) + 1));
      std::fill_n(in.blue(int(i)), c.width / 2, uint16_t(4 * (10 + i) + 1));
      std::fill_n(in.red(int(i)), c.width / 2, uint16_t(4 * (10 + i) + 1));
    }
    // Both buffers reach past the last expected row, so a row placed somewhat too far down still
    // lands inside them and fails the comparison.
    SplitOut out(pitch * (c.height + 2) * 2, pitch * (c.height + 2));
    ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), out.high.data(), c.firstLine, c.lines,
                                  &out.options),
              0);
    std::vector<uint8_t> high(out.high.size(), kUntouched), low(out.low.size(), kUntouched);
    for (uint32_t i = 0; i < c.lines; ++i) {
      std::fill_n(high.begin() + long(c.high[i]), 2 * c.width, uint8_t(10 + i));
      // Four samples share a low byte and a row has 2 x width samples, so it takes half the width
      // in bytes, 17 for width 34. Comparing the whole buffers also checks that the bytes between
      // the rows stay as they were.
      std::fill_n(low.begin() + long(c.low[i]), (c.width + 1) / 2, uint8_t(0x55));
    }
    EXPECT_EQ(out.high, high);
    EXPECT_EQ(out.low, low);
  }
  // Without the planes' addresses: -2, nothing written.
  std::unique_ptr<RasterWriter> w(createYcc10SplitSimdPlanarWriter(3, true));
  ASSERT_EQ(w->init(paramsOf(32, 8)), 0);
  Planes in(32, 1);
  uint8_t raster[64];
  const ConvertOptions none{};
  EXPECT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster, 0, 1, &none), kConvNullBuffer);
  // A null options pointer must end in the same status as options without plane addresses: the
  // raster argument does not stand in for the two planes.
  EXPECT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster, 0, 1, nullptr), kConvNullBuffer);
}

// --- Range-scaled YCbCr ------------------------------------------------------

TEST(ResampledPlanarWriters, RangeScaledYccValues) {
  struct Case {
    uint16_t luma, chroma;
    int16_t clampedLuma, clampedChroma, unclampedLuma, unclampedChroma;
  };
  const Case cases[] = {{64, 512, 0, 0, 0, 0},           {940, 960, 16384, 8192, 16384, 8192},
                        {512, 64, 8379, -8192, 8379, -8192}, {0, 0, -1122, -9289, -1197, -9362},
                        {4, 4, -1122, -9289, -1122, -9289},  {1019, 1019, 17861, 9271, 17861, 9271},
                        {1023, 1023, 17861, 9271, 17936, 9344}};
  for (const Case& c : cases) {
    for (uint32_t level : {3u, 4u}) {
      for (bool clamp : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.luma << " / " << c.chroma << " level " << level << " clamp " << clamp);
        std::unique_ptr<RasterWriter> w(createYccScaled16SimdPlanarWriter(level, clamp));
        ASSERT_EQ(w->init(paramsOf(2, 2)), 0);
        const uint16_t y[2] = {c.luma, c.luma}, ch[1] = {c.chroma};
        // Two 4:2:2 pixels are four 16-bit words. Colour layout 1 puts luma first, so the checks
        // read luma at byte 0 and chroma at byte 2.
        std::vector<uint8_t> raster(8);
        ASSERT_EQ(w->writePlanarLines(y, ch, ch, raster.data(), 0, 1, nullptr), 0);
        EXPECT_EQ(wordAt(raster, 0), clamp ? c.clampedLuma : c.unclampedLuma);
        EXPECT_EQ(wordAt(raster, 2), clamp ? c.clampedChroma : c.unclampedChroma);
      }
    }
  }
}

// Line n of a call found in each row of a raster of 16-bit luma-first words:
// the row's first word names the line (-1 untouched).
std::vector<int> linesInRows(const std::vector<uint8_t>& raster, size_t pitch, size_t rows,
                             int (*lineOf)(const uint8_t*)) {
  std::vector<int> found;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* p = raster.data() + r * pitch;
    // Both bytes must hold the fill value, since a written word can have 0xEE in one of them.
    // lineOf therefore runs only on rows that were written.
    found.push_back(p[0] == kUntouched && p[1] == kUntouched ? -1 : lineOf(p));
  }
  return found;
}

TEST(ResampledPlanarWriters, RangeScaledAndPackedRowsPlacedByFrameLayout) {
  struct Case {
    const char* name;
    uint32_t formatCode, frameLayout, firstLine, lines, gapRows, rowBytes;
    uint8_t lineStep;
    std::vector<int> rows;        // plane line found in raster rows 0..9
    std::vector<int> packedRows;  // the packed writer's, where they differ
  };
  // The packed writer places the rows of a 4:2:0 field by the frame layout
  // (every second row of a frame layout), the others by lineStep.
  const Case cases[] = {
      {"fields, first below", 1, 8, 0, 2, 0, 0, 0, {1, -1, -1, -1, 0, -1, -1, -1, -1, -1}, {}},
      {"fields with a gap, from line 2", 1, 4, 2, 4, 2, 0, 0, {-1, 0, 2, -1, -1, -1, -1, 1, 3, -1}, {}},
      {"frame rows, count 3", 1, 1, 1, 3, 0, 0, 0, {-1, 0, 1, 2, -1, -1, -1, -1, -1, -1}, {}},
      {"4:2:0 field rows, padded pitch", 256, 1, 0, 4, 0, 400, 1, {0, 2, 4, 6, -1, -1, -1, -1, -1, -1},
       {0, -1, 2, -1, 4, -1, 6, -1, -1, -1}},
      {"4:2:0 field rows every second row, odd count", 256, 1, 0, 5, 0, 0, 2,
       {0, -1, 2, -1, 4, -1, 6, -1, -1, -1}, {}},
      {"4:2:0 field rows of a field area", 256, 4, 2, 4, 0, 0, 2, {0, -1, 2, -1, 4, -1, 6, -1, -1, -1},
       {-1, 0, 2, 4, 6, -1, -1, -1, -1, -1}},
  };
  for (bool packed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (packed ? " packed" : " range-scaled"));
      const uint32_t width = 96, height = 8;
      std::unique_ptr<RasterWriter> w(packed ? createYcc10PackedSimdPlanarWriter(3, true)
                                             : createYccScaled16SimdPlanarWriter(3, true));
      RasterConversionParams p = paramsOf(width, height, c.formatCode, packed ? 2 : 1, c.frameLayout, c.rowBytes);
      // The packed writer stores 6 pixels in 16 bytes, so 96 pixels take 96 / 6 x 16 = 256 bytes.
      // The range-scaled one takes two 16-bit words a pixel, 384 bytes.
      const size_t rowBytes = packed ? 256 : 4 * width;
      const size_t pitch = c.rowBytes ? c.rowBytes : rowBytes;
      p.fieldGap = uint32_t(c.gapRows * pitch);
      ASSERT_EQ(w->init(p), 0);
      // A 4:2:0 call reads every second plane line.
      Planes in(width, 2 * c.lines);
      // Steps of 8 codes keep the lines apart after range scaling, whose rounding moves a value by
      // less than one code. The constant chroma below keeps interpolation between chroma lines
      // from affecting this test.
      for (uint32_t i = 0; i < 2 * c.lines; ++i) std::fill_n(in.luma(int(i)), width, uint16_t(100 + 8 * i));
      std::fill(in.cb.begin(), in.cb.end(), uint16_t(512));
      std::fill(in.cr.begin(), in.cr.end(), uint16_t(512));
      std::vector<uint8_t> raster(pitch * 10, kUntouched);
      ConvertOptions o{};
      o.lineStep = c.lineStep;
      o.firstBand = o.lastBand = 1;
      ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), c.firstLine, c.lines, &o), 0);
      // Both lambdas recover the line number from the first luma sample. In the packed row it is
      // bits 10..19, spread over bytes 1 and 2; in the range-scaled row the word times 876 / 16384
      // plus 64 is the code again. The unary plus turns each lambda into a plain function pointer,
      // which gives the conditional a single type.
      auto lineOf = packed ? +[](const uint8_t* q) { return (((q[1] | q[2] << 8) >> 2 & 1023) - 100) / 8; }
                           : +[](const uint8_t* q) {
                               return int(std::lround((int16_t(q[0] | q[1] << 8) * 876.0 / 16384 + 64 - 100) / 8));
                             };
      EXPECT_EQ(linesInRows(raster, pitch, 10, lineOf), packed && !c.packedRows.empty() ? c.packedRows : c.rows);
      // Each row holds exactly its line: the pitch's padding stays untouched.
      for (size_t r = 0; r < 10; ++r)
        for (size_t x = rowBytes; x < pitch; ++x) ASSERT_EQ(raster[r * pitch + x], kUntouched);
    }
  }
}

// --- Packed 10-bit -------------------------------------------------------------

uint32_t packedField(const std::vector<uint8_t>& line, size_t field) {
  uint32_t w;
  std::memcpy(&w, line.data() + 4 * (field / 3), 4);
  return (w >> (10 * (field % 3))) & 1023;
}

TEST(ResampledPlanarWriters, PackedCodesAndExactLines) {
  struct Case {
    uint16_t value;
    bool clamp;
    uint32_t code;
  };
  // The word is clamped as unsigned: 0x8000 goes to the upper limit 1019, not to the lower limit
  // 4.
  const Case cases[] = {{0, true, 4}, {1023, true, 1019}, {0x8000, true, 1019}, {0, false, 0}, {1023, false, 1023}};
  for (const Case& c : cases) {
    for (uint32_t level : {3u, 4u}) {
      SCOPED_TRACE(testing::Message() << c.value << " clamp " << c.clamp << " level " << level);
      std::unique_ptr<RasterWriter> w(createYcc10PackedSimdPlanarWriter(level, c.clamp));
      ASSERT_EQ(w->init(paramsOf(6, 2, 1, 2)), 0);
      const std::vector<uint16_t> y(6, c.value), ch(3, c.value);
      // Six pixels are 12 samples and fill exactly four words, so this line has no padding slots.
      std::vector<uint8_t> line(16, kUntouched);
      ASSERT_EQ(w->writePlanarLines(y.data(), ch.data(), ch.data(), line.data(), 0, 1, nullptr), 0);
      for (size_t f = 0; f < 12; ++f) EXPECT_EQ(packedField(line, f), c.code) << f;
    }
  }
  // Every pixel of the width is written, the padded line's slots are zero, and
  // nothing after the padded length is touched.
  for (uint32_t width : {1280u, 1000u, 38u, 1920u}) {
    SCOPED_TRACE(width);
    // Clamping is off because the fill starts at the codes 1, 2 and 3, which a clamp would raise
    // to 4.
    std::unique_ptr<RasterWriter> w(createYcc10PackedSimdPlanarWriter(0, false));
    // Rounds up to whole groups of 6 pixels: 38 pixels need 7 groups or 112 bytes, while 1920 fill
    // 320 groups exactly. The pitch adds 32 bytes that must stay untouched.
    const uint32_t padded = 16 * ((width + 5) / 6);
    ASSERT_EQ(w->init(paramsOf(width, 2, 1, 2, 1, padded + 32)), 0);
    Planes in(width, 1);
    // The periods 1000, 900 and 800 and the different starts make the three planes drift apart, so
    // swapped planes or shifted samples show up.
    for (uint32_t x = 0; x < width; ++x) in.luma(0)[x] = uint16_t(1 + x % 1000);
    for (uint32_t x = 0; x < width / 2; ++x) in.blue(0)[x] = uint16_t(2 + x % 900), in.red(0)[x] = uint16_t(3 + x % 800);
    std::vector<uint8_t> line(padded + 32, kUntouched);
    ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), line.data(), 0, 1, nullptr), 0);
    for (uint32_t x = 0; x < width; ++x) {
      // Colour layout 2 puts chroma first: field 2x + 1 is the luma of pixel x, and field 2x is Cb
      // at even pixels and Cr at odd ones, both from chroma sample x / 2.
      ASSERT_EQ(packedField(line, 2 * x + 1), in.luma(0)[x]) << x;
      ASSERT_EQ(packedField(line, 2 * x), x % 2 ? in.red(0)[x / 2] : in.blue(0)[x / 2]) << x;
    }
    // For width 38 these are fields 76 to 83, the unused end of the last group; for 1920 the range
    // is empty.
    for (size_t f = 2 * width; f < padded / 4 * 3; ++f) ASSERT_EQ(packedField(line, f), 0u) << f;
    // Three fields take 30 bits of a word. The two left over are the top bits of its fourth byte.
    for (size_t b = 0; b < padded / 4; ++b) ASSERT_EQ(line[4 * b + 3] & 0xC0, 0) << b;
    for (size_t b = padded; b < line.size(); ++b) ASSERT_EQ(line[b], kUntouched) << b;
  }
}

// --- 8-bit RGB(A) and range-scaled RGB(A) --------------------------------------

// The colour values of pixel x of a line on the 16-bit scale (0..65535): the
// inverse matrix with kR, kGb, kGr, kB, chroma terms interpolated within runs of
// 16 pixels (the last pixel of a run, and of the line, takes its own terms).
// A line of two chroma lines (cb2, cr2 set) takes their exact mean.
struct ModelLine {
  const uint16_t *y, *cb, *cr, *cb2 = nullptr, *cr2 = nullptr;
};
void modelRgb(const ModelLine& l, uint32_t width, bool bt601, uint32_t x, int32_t (&rgb)[3]) {
  // The factors carry 14 fraction bits, so 22458 is about 1.371. The largest sum below, luma 1023
  // x 64 x 16384 plus a blue term of 32704 x 29724, is about 2.04 billion and just fits int32_t;
  // more fraction bits would overflow it.
  const int32_t kR = bt601 ? 22458 : 25226, kGb = bt601 ? 5512 : 3001, kGr = bt601 ? 11439 : 7499,
                kB = bt601 ? 28384 : 29724;
  const uint32_t chroma = width / 2;
  auto c16 = [&](const uint16_t* a, const uint16_t* b, uint32_t i) {
    // The limit serves the last pixel of a line: at width 20, pixel 19 asks for pair 10 and gets
    // pair 9, its own, so the mean below leaves its terms unchanged.
    i = std::min(i, chroma - 1);
    // Code 512 becomes 0. For two lines the sum is scaled by 32 instead of 64, which keeps the
    // half step: 512 and 513 give 32, midway between 0 and 64.
    return b ? int32_t((a[i] & 1023) + (b[i] & 1023)) * 32 - 32768 : int32_t(a[i] & 1023) * 64 - 32768;
  };
  auto terms = [&](uint32_t i, int32_t (&t)[3]) {
    const int32_t b = c16(l.cb, l.cb2, i), r = c16(l.cr, l.cr2, i);
    t[0] = r * kR, t[1] = b * kGb + r * kGr, t[2] = b * kB;
  };
  int32_t t[3], u[3];
  terms(x / 2, t);
  if (x % 2 && x % 16 != 15) {
    terms(x / 2 + 1, u);
    // The mean is taken of the products, not of the chroma samples, and the shift rounds down for
    // negative sums too. A model that averaged the samples first could differ in the last bit.
    for (int k = 0; k < 3; ++k) t[k] = (t[k] + u[k]) >> 1;
  }
  const int32_t y16 = int32_t((l.y[x] & 1023) * 64);
  rgb[0] = std::clamp((y16 * 16384 + t[0] + 8192) >> 14, 0, 65535);
  rgb[1] = std::clamp((y16 * 16384 - t[1] + 8192) >> 14, 0, 65535);
  rgb[2] = std::clamp((y16 * 16384 + t[2] + 8192) >> 14, 0, 65535);
}

int rgb8Byte(int32_t v, bool clamp) {
  // Rounds to the nearest byte. The upper limit is needed because 65535 + 128 shifted right by 8
  // is 256.
  const int b = std::min((v + 128) >> 8, 255);
  return clamp ? std::clamp(b, 1, 254) : b;
}

TEST(ResampledPlanarWriters, Rgb8ColoursAndByteOrders) {
  struct Case {
    uint16_t y, cb, cr;
    bool bt601, clamp;
    int red, green, blue;
  };
  // Luma 400 is 100 on the 8-bit scale, and 403 is 100.75 and rounds to 101. Cr 800 is 18432
  // around zero on the 16-bit scale: with BT.601 red becomes 25600 + 18432 x 22458 / 16384, about
  // 50865, and 50865 / 256 rounds to 199.
  const Case cases[] = {{400, 512, 512, true, false, 100, 100, 100},  {403, 512, 512, true, false, 101, 101, 101},
                        {1023, 512, 512, true, false, 255, 255, 255}, {1023, 512, 512, true, true, 254, 254, 254},
                        {0, 512, 512, false, true, 1, 1, 1},          {400, 512, 800, true, false, 199, 50, 100},
                        {400, 512, 800, false, false, 211, 67, 100},  {400, 800, 512, true, false, 100, 76, 225}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.cb << " " << c.cr << " bt601 " << c.bt601);
    // The colour members are byte offsets within a pixel; alpha is -1 where the pixel has only
    // three bytes.
    struct Order {
      uint32_t layout, bytes;
      int red, green, blue, alpha;
    };
    for (const Order& o : {Order{8, 4, 2, 1, 0, 3}, Order{4, 4, 1, 2, 3, 0}, Order{64, 3, 0, 1, 2, -1},
                           Order{128, 3, 2, 1, 0, -1}}) {
      std::unique_ptr<RasterWriter> w(createRgb8SimdPlanarWriter(c.clamp));
      ASSERT_EQ(w->init(paramsOf(2, 2, 1, o.layout, 1, 0, c.bt601)), 0);
      const uint16_t y[2] = {c.y, c.y}, cb[1] = {c.cb}, cr[1] = {c.cr};
      std::vector<uint8_t> raster(2 * o.bytes + 4, kUntouched);
      ASSERT_EQ(w->writePlanarLines(y, cb, cr, raster.data(), 0, 1, nullptr), 0);
      for (uint32_t x = 0; x < 2; ++x) {
        const uint8_t* p = raster.data() + x * o.bytes;
        EXPECT_EQ(p[o.red], c.red);
        EXPECT_EQ(p[o.green], c.green);
        EXPECT_EQ(p[o.blue], c.blue);
        if (o.alpha >= 0) {
          EXPECT_EQ(p[o.alpha], 255);
        }
      }
      // For a three-byte pixel this is the byte that a four-byte store of the last pixel would
      // overwrite.
      EXPECT_EQ(raster[2 * o.bytes], kUntouched);
    }
  }
}

TEST(ResampledPlanarWriters, Rgb8RowsPlacedByFrameLayout) {
  struct Case {
    uint32_t frameLayout, firstLine, lines;
    std::vector<int> rows;  // line in raster rows 0..15 (-1 untouched)
  };
  const Case cases[] = {{1, 0, 4, {0, 1, 2, 3}},
                        {4, 0, 4, {0, 2, -1, -1, -1, -1, -1, -1, 1, 3}},
                        {8, 0, 4, {1, 3, -1, -1, -1, -1, -1, -1, 0, 2}},
                        {128, 2, 4, {-1, 0, 2, -1, -1, -1, -1, -1, -1, 1, 3}},
                        {4, 3, 1, {-1, -1, -1, 0}},
                        {1, 0, 3, {0, 1, 2, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.frameLayout << " first " << c.firstLine);
    const uint32_t width = 64;
    std::unique_ptr<RasterWriter> w(createRgb8SimdPlanarWriter(false));
    ASSERT_EQ(w->init(paramsOf(width, 16, 1, 8, c.frameLayout)), 0);
    Planes in(width, c.lines);
    // Grey of code 400 + 4i comes out as exactly byte 100 + i, so the first byte of a row minus
    // 100 is the line number.
    for (uint32_t i = 0; i < c.lines; ++i) std::fill_n(in.luma(int(i)), width, uint16_t(400 + 4 * i));
    std::fill(in.cb.begin(), in.cb.end(), uint16_t(512));
    std::fill(in.cr.begin(), in.cr.end(), uint16_t(512));
    std::vector<uint8_t> raster(4 * width * 16, kUntouched);
    ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), c.firstLine, c.lines, nullptr),
              0);
    std::vector<int> rows;
    for (size_t r = 0; r < 16; ++r) {
      const uint8_t v = raster[r * 4 * width];
      rows.push_back(v == kUntouched ? -1 : v - 100);
    }
    std::vector<int> want = c.rows;
    want.resize(16, -1);
    EXPECT_EQ(rows, want);
  }
  // A layout outside the table: -3 for two lines, nothing written; one line is one row.
  std::unique_ptr<RasterWriter> w(createRgb8SimdPlanarWriter(true));
  ASSERT_EQ(w->init(paramsOf(64, 16, 1, 8, 2048)), 0);
  Planes in(64, 2);
  std::vector<uint8_t> raster(4 * 64 * 16, kUntouched);
  EXPECT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), 0, 2, nullptr),
            kConvLayoutUnsupported);
  EXPECT_TRUE(std::all_of(raster.begin(), raster.end(), [](uint8_t b) { return b == kUntouched; }));
  EXPECT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), 3, 1, nullptr), 0);
  // The zero-filled planes give a blue byte of 0, which clamping raises to 1, so the first byte of
  // a written row cannot equal the fill byte.
  EXPECT_NE(raster[3 * 4 * 64], kUntouched);
}

// 4:2:0 lines of one field into 8-bit RGB(A), range-scaled RGB(A) and 16-bit
// RGB(A): every chroma placement (chroma on the even rows or on the odd rows,
// with and without the band edges), odd line counts and partial groups, both
// word orders of the 16-bit class, against the per-pixel model.
TEST(ResampledPlanarWriters, Rgb420ChromaPlacementsAgainstAModel) {
  enum class Out { kBytes8, kScaled, kWords16 };
  std::mt19937 random(24);
  for (Out out : {Out::kBytes8, Out::kScaled, Out::kWords16}) {
    for (uint32_t width : {8u, 20u, 40u}) {
      for (uint32_t lines : {1u, 2u, 3u, 4u, 5u, 6u}) {
        for (int placement = 0; placement < 4; ++placement) {
          const bool phase = placement & 1, edge = placement & 2;
          const bool scaled = out == Out::kScaled, words16 = out == Out::kWords16;
          SCOPED_TRACE(testing::Message() << int(out) << " width " << width << " lines " << lines << " phase "
                                          << phase << " edge " << edge);
          // Clamping and matrix follow the line count and the width instead of adding loops: even
          // counts are clamped, and width 20 is the BT.601 one.
          const bool clamp = lines % 2 == 0, bt601 = width == 20;
          const uint32_t layout = words16 && width == 40 ? 4 : 8;  // 16-bit words A R G B or B G R A
          std::unique_ptr<RasterWriter> w(
              scaled    ? static_cast<RasterWriter*>(createRgbScaled16SimdPlanarWriter(4, clamp))
              : words16 ? createRgb16SimdPlanarWriter(placement % 2 ? 3 : 4, clamp)
                        : createRgb8SimdPlanarWriter(clamp));
          ASSERT_EQ(w->init(paramsOf(width, 16, 256, layout, 1, 0, bt601)), 0);
          // Interleaved planes of both fields: field lines 0 .. lines - 1 are
          // plane lines 0, 2, ...; the field's chroma lines -1 .. P likewise.
          Planes in(width, 2 * lines + 2);
          for (auto* v : {&in.y, &in.cb, &in.cr})
            for (uint16_t& s : *v) s = uint16_t(random() % 1024);
          const uint32_t pixelBytes = scaled || words16 ? 8 : 4;
          const size_t pitch = size_t(pixelBytes) * width;
          std::vector<uint8_t> raster(pitch * 2 * (lines + 1), kUntouched);
          ConvertOptions o{};
          o.chromaPhase = phase;
          o.firstBand = o.lastBand = edge;
          o.lineStep = 2;
          // The first line of 5 must not move the output: the expected image starts at row 0 of
          // the raster and places its rows lineStep apart.
          ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), 5, lines, &o), 0);
          std::vector<uint8_t> want(raster.size(), kUntouched);
          // Two rows share a chroma line, and an odd last line is not written. With one line the
          // whole raster is expected to stay untouched.
          const uint32_t pairs = lines / 2;
          for (uint32_t r = 0; r < 2 * pairs; ++r) {
            int a = int(r / 2), b = a;  // field chroma lines of the row
            if (!phase && r % 2 && !(edge && r == 2 * pairs - 1)) b = a + 1;
            if (phase && r % 2 == 0 && !(edge && r == 0)) a = b - 1;
            ModelLine l{in.luma(int(2 * r)), in.blue(2 * a), in.red(2 * a)};
            // The 8-bit class takes the exact mean of two chroma lines, the
            // others the rounded-up mean of the stored words.
            std::vector<uint16_t> meanCb(width / 2), meanCr(width / 2);
            if (a != b && out == Out::kBytes8) l.cb2 = in.blue(2 * b), l.cr2 = in.red(2 * b);
            if (a != b && out != Out::kBytes8) {
              for (uint32_t i = 0; i < width / 2; ++i) {
                // 512 and 513 give 513 here, where the exact mean of the 8-bit class is 512.5.
                meanCb[i] = uint16_t((in.blue(2 * a)[i] + in.blue(2 * b)[i] + 1) >> 1);
                meanCr[i] = uint16_t((in.red(2 * a)[i] + in.red(2 * b)[i] + 1) >> 1);
              }
              l.cb = meanCb.data(), l.cr = meanCr.data();
            }
            uint8_t* row = want.data() + 2 * r * pitch;
            for (uint32_t x = 0; x < width; ++x) {
              int32_t rgb[3];
              modelRgb(l, width, bt601, x, rgb);
              if (out == Out::kBytes8) {
                for (int k = 0; k < 3; ++k) row[4 * x + 2 - k] = uint8_t(rgb8Byte(rgb[k], clamp));
                row[4 * x + 3] = 255;
                continue;
              }
              if (words16) {
                // The values as they are, held to 0x0100 .. 0xFEFF when clamped; alpha 65535.
                uint16_t v[3];
                for (int k = 0; k < 3; ++k) v[k] = uint16_t(clamp ? std::clamp(rgb[k], 256, 65279) : rgb[k]);
                const uint16_t px[4] = {layout == 8 ? v[2] : uint16_t(65535), layout == 8 ? v[1] : v[0],
                                        layout == 8 ? v[0] : v[1], layout == 8 ? uint16_t(65535) : v[2]};
                std::memcpy(row + 8 * x, px, 8);
                continue;
              }
              for (int k = 0; k < 3; ++k) {
                // The range scaling at the default levels.
                int32_t v = clamp ? std::clamp(rgb[k], 256, 65279) : rgb[k];
                // Subtracts black and scales to 16384: code 64 is 4096 and gives 4096 / 4 - 1024 =
                // 0, while code 940 is 60160 and gives 14016, and 14016 x 19152 / 16384 rounds to
                // 16384.
                const int32_t d = int16_t((v >> 2) - 1024);
                const int16_t s = int16_t(std::clamp((d * 19152 + 8192) >> 14, -32768, 32767));
                std::memcpy(row + 8 * x + 2 * (2 - k), &s, 2);
              }
              const int16_t alpha = 16384;
              std::memcpy(row + 8 * x + 6, &alpha, 2);
            }
          }
          ASSERT_EQ(raster, want);
        }
      }
    }
  }
}

TEST(ResampledPlanarWriters, RangeScaledRgbValuesAndVariants) {
  struct Case {
    uint16_t y, chroma;
    bool bt601;
    int16_t clamped[3], unclamped[3];
  };
  // Here clamping acts on the 16-bit colour after the matrix, not on the input code: luma 1023 is
  // held to 65279 and gives 17879, where the YCbCr writer gives 17861. Luma 1024 counts as 0
  // because only its low ten bits are used.
  const Case cases[] = {{0, 512, false, {-1122, -1122, -1122}, {-1197, -1197, -1197}},
                        {64, 512, false, {0, 0, 0}, {0, 0, 0}},
                        {512, 512, false, {8379, 8379, 8379}, {8379, 8379, 8379}},
                        {940, 512, false, {16384, 16384, 16384}, {16384, 16384, 16384}},
                        {1023, 512, false, {17879, 17879, 17879}, {17936, 17936, 17936}},
                        {1024, 512, false, {-1122, -1122, -1122}, {-1197, -1197, -1197}},
                        {940, 1023, true, {17879, 6496, 17879}, {17954, 6496, 17954}}};
  for (const Case& c : cases) {
    for (bool clamp : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.y << " / " << c.chroma << " clamp " << clamp);
      for (uint32_t layout : {8u, 4u}) {
        std::unique_ptr<RasterWriter> w(createRgbScaled16SimdPlanarWriter(3, clamp));
        ASSERT_EQ(w->init(paramsOf(2, 2, 1, layout, 1, 0, c.bt601)), 0);
        const uint16_t y[2] = {c.y, c.y}, ch[1] = {c.chroma};
        std::vector<uint8_t> raster(16);
        ASSERT_EQ(w->writePlanarLines(y, ch, ch, raster.data(), 0, 1, nullptr), 0);
        const int16_t* want = clamp ? c.clamped : c.unclamped;
        // Byte of red, green, blue and alpha: B G R A or A R G B words.
        const int at[4] = {layout == 8 ? 4 : 2, layout == 8 ? 2 : 4, layout == 8 ? 0 : 6, layout == 8 ? 6 : 0};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(wordAt(raster, size_t(at[k])), want[k]) << k;
        EXPECT_EQ(wordAt(raster, size_t(at[3])), 16384);
      }
    }
  }
  // The clamped level-3 and level-4 variants (and the two range-scaled YCbCr
  // ones, split and packed likewise) write the same bytes, words above 1023
  // and odd widths included.
  std::mt19937 random(7);
  const uint32_t width = 37;
  Planes in(width, 3);
  for (auto* v : {&in.y, &in.cb, &in.cr})
    for (uint16_t& s : *v) s = uint16_t(random() % 3 == 0 ? random() : random() % 1024);
  using Make = RasterWriter* (*)(uint32_t, bool);
  // The lambda converts the returned pointer to RasterWriter*, so that the four makers share one
  // function type.
  const Make makers[] = {
      [](uint32_t l, bool c) -> RasterWriter* { return createRgbScaled16SimdPlanarWriter(l, c); },
      createYccScaled16SimdPlanarWriter, createYcc10PackedSimdPlanarWriter, createYcc10SplitSimdPlanarWriter};
  for (size_t m = 0; m < std::size(makers); ++m) {
    std::vector<uint8_t> rasters[2];
    for (uint32_t level : {3u, 4u}) {
      std::unique_ptr<RasterWriter> w(makers[m](level, true));
      ASSERT_EQ(w->init(paramsOf(width, 4, 1, m == 0 ? 8 : 1)), 0);
      std::vector<uint8_t>& r = rasters[level - 3];
      // Sized for the widest pixel, 8 bytes, over 4 rows. The split writer's two planes lie in the
      // two halves of the same buffer, so a single comparison covers both.
      r.assign(8 * width * 4, kUntouched);
      ConvertOptions o{};
      o.highPlane = r.data();
      o.lowPlane = r.data() + 4 * width * 4;
      ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), r.data(), 0, 3, &o), 0);
    }
    EXPECT_EQ(rasters[0], rasters[1]) << m;
  }
}

}  // namespace
}  // namespace kelzi
