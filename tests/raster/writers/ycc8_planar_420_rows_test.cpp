// The 8-bit YCbCr planar writer's 4:2:0 rows from 10-bit planes (one field of
// line-interleaved planes per call) against a per-pixel model at full, half
// and quarter size: both fields, the band edges, line steps and pitches, both
// byte orders and clamp variants; every byte outside the rows kept; the
// stated averages; the colour step on each chroma line once with its partner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {
namespace {

// Checks each byte a planar writer leaves in a raster, comparing it with an expected byte worked
// out from the source planes. Seeded random planes go through an initialised writer in one call,
// then the test walks the raster, picks the source lines and samples for each position and narrows
// them to 8 bits with the same helper throughout. A second test pins that arithmetic to fixed
// numbers, and a third reruns the colour step by hand to see which chroma line each row was paired
// with. Rasters start filled with kFill, so a byte written out of place shows up.
constexpr uint8_t kFill = 0xC3;

RasterConversionParams params420(uint32_t width, uint32_t scale, uint32_t colourLayout, uint32_t rowBytes,
                                 uint32_t outputColourCode = 8) {
  RasterConversionParams p;
  p.formatCode = 256;
  p.frameLayout = 1;
  p.colourLayout = colourLayout;
  p.scale = scale;
  p.bitDepth = 8;
  p.width = static_cast<uint16_t>(width);
  p.height = 64;
  p.rasterRowBytes = rowBytes;
  p.rowBytes = rowBytes;
  p.blockLayout = 7;
  p.outputColourCode = outputColourCode;
  // Only code 4 turns the colour step on. The default 8 leaves it off, so those rows hold plain
  // averaged samples.
  p.colourConvert = outputColourCode == 4 ? 1 : 0;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

std::unique_ptr<RasterWriter> planarWriter(bool clamp) {
  ConverterFactory factory;
  factory.setBasicPath(false);
  // The caller owns the writer. The colour step test casts it to Ycc8SimdPlanarWriter without a
  // check, so these arguments must keep selecting that class.
  return std::unique_ptr<RasterWriter>(factory.createRasterWriter(1, 1, true, 8, clamp ? 0 : 6, false, 3));
}

// Rounds a 10-bit sample to 8 bits. Clamped, 0 becomes 4 and gives 1, and 1019 gives 255, so the
// result stays within 1 to 255. Unclamped, 1022 would give 256 and is capped at 255. The mask
// makes 65534 and above wrap to 0, which the random planes, ending at 61999, never reach.
uint8_t narrow(uint32_t s, bool clamp) {
  if (clamp) return static_cast<uint8_t>((std::clamp<uint32_t>(s, 4, 1019) + 2) >> 2);
  return static_cast<uint8_t>(std::min<uint32_t>(((s + 2) & 0xFFFF) >> 2, 255));
}

// Planes of `lines` lines (both fields interleaved): luma w samples, chroma w/2.
struct Planes {
  uint32_t width;
  std::vector<uint16_t> y, cb, cr;
  // cr takes its size from cb, so cb must stay declared before cr. The width should be even, as w
  // / 2 drops an odd sample.
  Planes(uint32_t w, uint32_t lines, uint32_t seed) : width(w), y(size_t{w} * lines), cb(size_t{w / 2} * lines), cr(cb.size()) {
    std::mt19937 rng(seed);
    // Pointers let the loop fill the members themselves, not copies. About one sample in nine is 0
    // or lies between 2000 and 61999, to exercise the limits in narrow.
    for (auto* p : {&y, &cb, &cr})
      for (uint16_t& v : *p) v = static_cast<uint16_t>(rng() % 9 == 0 ? (rng() % 2 ? 0 : 2000 + rng() % 60000) : rng() % 1024);
  }
  uint32_t lumaAt(uint32_t line, uint32_t x) const { return y[size_t{line} * width + x]; }
  uint32_t chromaAt(const std::vector<uint16_t>& p, uint32_t line, uint32_t x) const { return p[size_t{line} * (width / 2) + x]; }
};

TEST(Ycc8PlanarRows420, EveryRowFollowsTheModel) {
  for (uint32_t scale : {1u, 2u, 4u})
    for (uint32_t colourLayout : {1u, 2u})
      for (bool clamp : {true, false})
        for (bool lower : {false, true})
          for (bool edge : {false, true})
            for (uint32_t lineCount : {8u, 4u, 6u, 2u})
              for (uint32_t lineStep : {1u, 2u}) {
                // At half size 38 pixels give 19, which is cut to 18 because pixels are stored in
                // pairs. At full size the pitch is 86 bytes for 76 bytes of pixels, so ten bytes a
                // row must stay untouched.
                const uint32_t width = scale == 4 ? 72 : 38, rowBytes = scale == 1 ? 2 * width + 10 : 0;
                SCOPED_TRACE(testing::Message() << "scale " << scale << " layout " << colourLayout << " clamp " << clamp
                                                << " lower " << lower << " edge " << edge << " lines " << lineCount
                                                << " step " << lineStep);
                std::unique_ptr<RasterWriter> w = planarWriter(clamp);
                ASSERT_EQ(w->init(params420(width, scale, colourLayout, rowBytes)), 0);
                // The field's lines sit between neighbours the call may read
                // (the chroma line before or after the band).
                const uint32_t planeLines = 2 * lineCount + 6;
                // Layout, clamp and line step are left out of the seed, so those variants run on
                // the same samples.
                const Planes planes(width, planeLines, scale * 100 + lineCount * 7 + lower + 2 * edge);
                const uint32_t startLine = 2 + (lower ? 1 : 0);  // plane line of field line 0
                ConvertOptions o{};
                o.chromaPhase = lower ? 1 : 0;
                // Both edges are set together, yet at full size the model changes only the last
                // row of the upper field and only the first row of the lower one.
                o.firstBand = edge ? 1 : 0;
                o.lastBand = edge ? 1 : 0;
                o.lineStep = static_cast<uint8_t>(lineStep);
                const uint32_t pixels = scale == 1 ? width : (width / scale) & ~1u;
                const uint32_t pitch = rowBytes ? rowBytes : 2 * pixels;
                const uint32_t rows = scale == 4 ? lineCount / 2 : scale == 2 ? lineCount : lineCount / 2 * 2;
                // The spare space after the last row catches a write that runs past the end.
                std::vector<uint8_t> raster(size_t{pitch} * lineStep * (rows + 1), kFill);
                // The pointers already stand on the band's first field line. The model ignores the
                // 3, so that argument must not shift the source lines or the rows.
                ASSERT_EQ(w->writePlanarLines(planes.y.data() + size_t{startLine} * width,
                                              planes.cb.data() + size_t{startLine} * (width / 2),
                                              planes.cr.data() + size_t{startLine} * (width / 2), raster.data(), 3,
                                              lineCount, &o),
                          0);
                // Field chroma line k is plane line startLine + 2k.
                auto chroma = [&](const std::vector<uint16_t>& p, int64_t k, uint32_t x) {
                  // k may be -1. Being 64-bit and signed, it keeps the sum correct until the cast
                  // back.
                  return planes.chromaAt(p, static_cast<uint32_t>(startLine + 2 * k), x);
                };
                for (uint32_t r = 0; r < rows * lineStep + 1; ++r) {
                  const bool written = r % lineStep == 0 && r / lineStep < rows;
                  const uint32_t row = r / lineStep;
                  for (uint32_t b = 0; b < pitch; ++b) {
                    const uint8_t got = raster[size_t{r} * pitch + b];
                    if (!written || b >= 2 * pixels) {
                      ASSERT_EQ(got, kFill) << "written outside the rows: row " << r << " byte " << b;
                      continue;
                    }
                    const uint32_t pixel = b / 4 * 2;
                    uint32_t fieldLine = row;
                    int64_t c0 = 0, c1 = 0;
                    if (scale == 1) {
                      const uint32_t h = lineCount / 2;
                      if (!lower) {
                        c0 = row / 2;
                        c1 = row % 2 == 0 || (edge && row == 2 * h - 1) ? c0 : c0 + 1;
                      } else {
                        c1 = row / 2;
                        // Mirror of the upper field: odd rows copy, and even rows average with the
                        // line above. Row 0 needs line -1 unless the edge is set.
                        c0 = row % 2 == 1 || (edge && row == 0) ? c1 : c1 - 1;
                      }
                    } else if (scale == 2) {
                      c0 = c1 = !lower ? row / 2 : row == 0 ? 0 : (row - 1) / 2;
                    } else {
                      fieldLine = 2 * row;
                      c0 = c1 = row;
                    }
                    // Reduced sizes pick samples without filtering: at quarter size, pixels 2 and
                    // 3 read luma 8 and 12 and chroma 4.
                    const uint32_t xs = pixel * scale;
                    const uint32_t pos = b % 4;
                    const bool lumaByte = colourLayout == 1 ? pos % 2 == 0 : pos % 2 == 1;
                    uint32_t sample;
                    if (lumaByte) {
                      sample = planes.lumaAt(startLine + 2 * fieldLine, xs + pos / 2 * scale);
                    } else {
                      const bool isCr = colourLayout == 1 ? pos == 3 : pos == 2;
                      const std::vector<uint16_t>& plane = isCr ? planes.cr : planes.cb;
                      const uint32_t cx = pixel / 2 * scale;
                      // Equal lines make this a plain copy. The mean must come before narrowing: 0
                      // and 2000 give 1000 and then 250, whereas narrowing first would give about
                      // 128.
                      sample = (chroma(plane, c0, cx) + chroma(plane, c1, cx) + 1) >> 1;
                    }
                    ASSERT_EQ(got, narrow(sample, clamp)) << "row " << row << " byte " << b;
                  }
                }
              }
}

// Upper field, four lines, the last band: rows 0 and 2 copy chroma lines 0 and
// 1, row 1 takes their mean, row 3 line 1; 100 and 103 give 26, 0 and 9 give 1,
// 0 and 0 give 0 (1 clamped), 1019 and 2000 give 255.
TEST(Ycc8PlanarRows420, StatedMeans) {
  struct Case {
    uint16_t a, b;
    uint8_t unclamped, clamped;
  };
  for (const Case& k : {Case{100, 103, 26, 26}, Case{0, 9, 1, 1}, Case{0, 0, 0, 1}, Case{1019, 2000, 255, 255}}) {
    for (bool clamp : {false, true}) {
      std::unique_ptr<RasterWriter> w = planarWriter(clamp);
      ASSERT_EQ(w->init(params420(32, 1, 1, 0)), 0);
      std::vector<uint16_t> y(32 * 8, 512), cb(16 * 8), cr(16 * 8, 512);
      std::fill_n(cb.begin(), 16, k.a);            // plane line 0: field chroma line 0
      std::fill_n(cb.begin() + 2 * 16, 16, k.b);   // plane line 2: field chroma line 1
      ConvertOptions o{};
      o.lastBand = 1;
      std::vector<uint8_t> raster(64 * 4, kFill);
      ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 4, &o), 0);
      EXPECT_EQ(raster[64 * 1 + 1], clamp ? k.clamped : k.unclamped) << k.a << " " << k.b;
      EXPECT_EQ(raster[64 * 3 + 1], narrow(k.b, clamp));
      EXPECT_EQ(raster[64 * 2 + 1], narrow(k.b, clamp));
      EXPECT_EQ(raster[1], narrow(k.a, clamp));
    }
  }
}

// With the colour step each row's luma is converted with its partner chroma
// line and every chroma line once, before the mean; the caller's planes stay.
TEST(Ycc8PlanarRows420, ColourStepConvertsEachLineOnceWithItsPartner) {
  const uint32_t width = 40;
  for (uint32_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    std::unique_ptr<RasterWriter> w = planarWriter(false);
    ASSERT_EQ(w->init(params420(width, scale, 1, 0, 4)), 0);
    auto& planar = static_cast<Ycc8SimdPlanarWriter&>(*w);
    const Planes planes(width, 12, 5 + scale);
    Planes copy = planes;
    // Keeps samples within 10 bits ahead of the colour step, so 2000 becomes 976.
    for (auto* p : {&copy.y, &copy.cb, &copy.cr})
      for (uint16_t& v : *p) v &= 1023;
    // All-zero options mean the upper field with no band edge, so at full size row 3 also reads
    // the chroma line after the call's own.
    ConvertOptions o{};
    const uint32_t pixels = scale == 1 ? width : width / 2, rows = 4;
    std::vector<uint8_t> raster(size_t{2} * pixels * rows, kFill);
    ASSERT_EQ(w->writePlanarLines(copy.y.data(), copy.cb.data(), copy.cr.data(), raster.data(), 0, 4, &o), 0);
    Planes again = planes;
    for (auto* p : {&again.y, &again.cb, &again.cr})
      for (uint16_t& v : *p) v &= 1023;
    EXPECT_TRUE(again.y == copy.y && again.cb == copy.cb && again.cr == copy.cr) << "the caller's planes changed";
    // One step object per result, so both can be read together without relying on a second convert
    // leaving the first intact.
    PlanarMatrixStep a, b;
    ASSERT_TRUE(a.prepare(width) && b.prepare(width));
    for (uint32_t row = 0; row < rows; ++row) {
      // Full size: row 2k takes chroma line k, row 2k + 1 the mean of k and k + 1
      // (partner k + 1); half size: row r takes line r / 2.
      const uint32_t own = scale == 1 ? (row + 1) / 2 : row / 2, first = scale == 1 ? row / 2 : own;
      const PlanarLines10 partner = a.convert(planar.planarHelper, {copy.y.data() + size_t{2} * row * width,
                                                                    copy.cb.data() + size_t{2} * own * (width / 2),
                                                                    copy.cr.data() + size_t{2} * own * (width / 2)});
      const PlanarLines10 other = b.convert(planar.planarHelper, {copy.y.data() + size_t{2} * row * width,
                                                                  copy.cb.data() + size_t{2} * first * (width / 2),
                                                                  copy.cr.data() + size_t{2} * first * (width / 2)});
      for (uint32_t q = 0; q < pixels / 2; ++q) {
        const uint8_t* p = raster.data() + size_t{row} * 2 * pixels + 4 * q;
        // Lines are converted at full width and thinned afterwards: at half size, q = 3 reads luma
        // 12 and 14 and chroma 6.
        const uint32_t cx = q * scale;
        EXPECT_EQ(p[0], narrow(partner.luma[2 * q * scale], false)) << row << " " << q;
        EXPECT_EQ(p[2], narrow(partner.luma[(2 * q + 1) * scale], false)) << row << " " << q;
        EXPECT_EQ(p[1], narrow((uint32_t{other.cb[cx]} + partner.cb[cx] + 1) >> 1, false)) << row << " " << q;
        EXPECT_EQ(p[3], narrow((uint32_t{other.cr[cx]} + partner.cr[cx] + 1) >> 1, false)) << row << " " << q;
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
