// 8-bit line paths (writeLines8) of the YCbCr writers against a per-pixel
// model written from the line and chroma rules: line placement, the 4:2:0
// chroma lines of both schemes and phases, odd widths, the colour step on a
// copy, guard bytes, and the identity with the 10-bit planar path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/range_scale_rules.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/common/basic_ycc_writers.h"
#include "raster/writers/ycc10packed/ycc10_packed_basic_writers.h"
#include "raster/writers/ycc10split/ycc10_split_basic_writers.h"
#include "raster/writers/ycc16/ycc16_basic_writers.h"
#include "raster/writers/ycc8/ycc8_basic_writers.h"
#include "raster/writers/yccfloat/ycc_float_basic_writers.h"
#include "raster/writers/yccscaled16/ycc_scaled16_basic_writers.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "raster/kernels/float_scale.h"

namespace kelzi {
namespace {

// Both the raster under test and the expected raster start filled with this value, so comparing
// the whole buffers also checks the gaps between rows and the spare bytes after the last row. A
// stray write there shows up as a mismatch.
constexpr uint8_t kUntouched = 0xEE;

// One call's shape, from which the parameters, the input lines, the options and the expected
// raster are all derived. The defaults describe four tightly packed 4:2:2 lines of 32 pixels with
// no colour step.
struct LineCase {
  uint32_t width = 32;
  // The models treat 1 as 4:2:2, where each luma line has its own chroma line, and 256 as 4:2:0.
  uint32_t formatCode = 1;
  // These four matter to the chroma model only for 4:2:0. perLine gives each written line a chroma
  // line of its own instead of one per two lines; phase moves the chroma average to the other
  // neighbour; the band flags replace an average at an edge by a single line.
  bool perLine = false, phase = false, firstBand = false, lastBand = false;
  uint32_t lines = 4;
  // Multiplies the distance between written rows; 0 and 1 both mean consecutive rows.
  uint8_t lineStep = 0;
  // Zero means tightly packed rows. The byte width that stands in for it depends on the format, so
  // each model computes its own default.
  uint32_t rowBytes = 0;
  uint32_t colourLayout = 1;
  uint8_t convert = 0;
  // Picks the coefficient set of the colour step and has an effect only when convert is set.
  uint32_t colourCode = 8;
};

// Everything fixed when a writer is initialised comes from here. The number of lines, the line
// step and the chroma flags belong to each call instead and go through optionsOf or the arguments.
// Tests that need another scale or row length change the returned record before init.
RasterConversionParams paramsOf(const LineCase& c) {
  RasterConversionParams p;
  p.formatCode = c.formatCode;
  p.frameLayout = 1;
  p.colourLayout = c.colourLayout;
  p.scale = 1;
  p.bitDepth = 10;
  p.width = static_cast<uint16_t>(c.width);
  p.height = 64;
  // Both row length fields get the same value, zero included, so a default case leaves the pitch
  // for the writer to work out.
  p.rasterRowBytes = c.rowBytes;
  p.rowBytes = c.rowBytes;
  p.blockLayout = 7;
  p.colourConvert = c.convert;
  p.outputColourCode = c.colourCode;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// The caller's lines: luma lines 2 * W16 apart, chroma lines 2 * W16 (W16 for
// one chroma line per line) apart, with one readable chroma line before and
// after the call's own.
struct Lines8 {
  // Fills the lines from a seeded generator, so a failing case repeats with the same bytes. Tests
  // that need known samples overwrite the public vectors afterwards.
  explicit Lines8(const LineCase& c, uint32_t seed) {
    // Line lengths are rounded up to a multiple of 16: a width of 33 gives 48, so luma lines lie
    // 96 bytes apart and the unused bytes between them hold random data that would show up if they
    // were read as pixels.
    const size_t w16 = (c.width + 15) / 16 * 16;
    lumaStride = 2 * w16;
    chromaStride = c.formatCode == 256 && c.perLine ? w16 : 2 * w16;
    // With one chroma line per two lines the count is rounded up, so five lines need three chroma
    // lines. 4:2:2 and the per-line scheme need one for each line.
    const size_t chromaLines = c.formatCode == 256 && !c.perLine ? (c.lines + 1) / 2 : c.lines;
    luma.resize(lumaStride * c.lines + 16);
    chromaStore.resize(chromaStride * (chromaLines + 2) + 16);
    std::mt19937 rng(seed);
    for (uint8_t& b : luma) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : chromaStore) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* chroma() const { return chromaStore.data() + chromaStride; }
  // Sample of chroma line j (j = -1: the line before the call), pair m, 0 Cb / 1 Cr.
  int chromaAt(int64_t j, uint32_t m, int which) const {
    // The stride is made signed before multiplying so that line -1 gives a negative offset; an
    // unsigned product would wrap round.
    return chroma()[j * int64_t(chromaStride) + 2 * m + which];
  }
  size_t lumaStride, chromaStride;
  std::vector<uint8_t> luma, chromaStore;
};

// The chroma lines of written line n, straight from the rules (equal: one line).
std::pair<int64_t, int64_t> chromaLinesOf(const LineCase& c, uint32_t n) {
  // 4:2:2 has a chroma line for each written line, so the phase and band flags play no part.
  if (c.formatCode == 1) return {n, n};
  const bool last = n + 1 == c.lines;
  if (c.perLine) {
    if (!c.phase) return {n, n};
    if (c.lastBand && last) return {int64_t(c.lines) - 2, int64_t(c.lines) - 2};
    return {int64_t(n) - 1, n};
  }
  const int64_t p = n / 2;
  if (!c.phase) {
    // Even lines use their chroma line as it is and odd lines average it with the next one. The
    // picture's last line has no next chroma line, so it falls back to p alone.
    if (n % 2 == 0 || (c.lastBand && last)) return {p, p};
    return {p, p + 1};
  }
  if (n % 2 == 1) return {p, p};
  if (c.firstBand && n == 0) return {0, 0};
  return {p - 1, p};
}

int limit255(int v) { return std::clamp(v, 0, 255); }

// Y0, Y1, Cb, Cr of one pixel pair after the colour step of `code`.
void colourStepModel(uint32_t code, int& y0, int& y1, int& cb, int& cr) {
  // Integer weights of the centred Cb and Cr values: l0 and l1 for luma, scaled by 2 to the 17th,
  // b0 and b1 for Cb and r0 and r1 for Cr, scaled by 2 to the 18th. The sign is applied after the
  // shift, so the two directions round differently for the same input.
  struct Set {
    int l0, l1, b0, b1, r0, r1, sign;
  };
  // Codes other than 8 and 4 select all zeros, which makes the deltas zero and leaves samples from
  // 0 to 255 unchanged.
  const Set s = code == 8 ? Set{15145, 27255, 4886, 30046, 19674, 6639, 1}
                : code == 4 ? Set{13017, 25126, 2660, 29007, 18993, 4352, -1}
                            : Set{0, 0, 0, 0, 0, 0, 0};
  // Centred copies are taken first because cb and cr are overwritten below while all three deltas
  // need the original pair.
  const int b = cb - 128, r = cr - 128;
  // Half the divisor is added before the shift, and the shift rounds towards minus infinity. For
  // code 8 with Cb 200 and Cr 50, b is 72 and r is -78, the sum is -1035450, and after rounding
  // and shifting dy is -8, so luma 100 becomes 108.
  const int dy = s.sign * ((s.l0 * b + s.l1 * r + 65536) >> 17);
  const int dcb = s.sign * ((s.b0 * b + s.b1 * r + 131072) >> 18);
  const int dcr = s.sign * ((s.r0 * b + s.r1 * r + 131072) >> 18);
  // Both pixels of the pair share one luma delta, because they share one chroma pair. The luma
  // delta is subtracted while the chroma deltas are added.
  y0 = limit255(y0 - dy);
  y1 = limit255(y1 - dy);
  cb = limit255(cb + dcb);
  cr = limit255(cr + dcr);
}

// Distance in bytes between written rows for formats of four bytes a pixel. A row length of 150
// with a line step of 2 gives 300; with no row length, width 35 gives 140.
int64_t rowStepOf(const LineCase& c) {
  const int64_t pitch = c.rowBytes ? c.rowBytes : 4 * int64_t(c.width);
  return pitch * std::max<int64_t>(c.lineStep, 1);
}

size_t rasterBytesOf(const LineCase& c) {
  // The last row counts only its own pixels, followed by 64 guard bytes: three lines of width 35
  // at a step of 300 need 600 + 140 + 64 = 804. The test for zero lines keeps the unsigned
  // subtraction from wrapping.
  return size_t(rowStepOf(c)) * (c.lines ? c.lines - 1 : 0) + 4 * size_t(c.width) + 64;
}

// The samples of written line n (the line of source line n, chroma by the
// rules, after the colour step): width luma and (width + 1) / 2 chroma values.
// secondOfMean: a mean's second chroma line stands alone (half size).
struct LineSamples {
  // y holds one entry a pixel, so an odd width gives an odd count; cb and cr hold one entry for
  // each started pixel pair.
  std::vector<int> y, cb, cr;
};
// The reference for all second-generation tests: it chooses the chroma lines with chromaLinesOf,
// averages them and then applies the colour step. It works pixel by pixel on plain integers and
// shares no code with the kernels it checks.
LineSamples modelLine(const LineCase& c, const Lines8& in, uint32_t n, bool secondOfMean = false) {
  auto [a, b] = chromaLinesOf(c, n);
  // Using the second line twice turns the average below into a plain copy of that line. Where the
  // rules name a single line, a and b are already equal and nothing changes.
  if (secondOfMean) a = b;
  LineSamples s;
  const uint8_t* luma = in.luma.data() + n * in.lumaStride;
  for (uint32_t m = 0; m < (c.width + 1) / 2; ++m) {
    // The average rounds halves up, so 100 and 101 give 101. When both indices name the same line
    // the result is that line's value, since (2v + 1) >> 1 is v.
    int cb = (in.chromaAt(a, m, 0) + in.chromaAt(b, m, 0) + 1) >> 1;
    int cr = (in.chromaAt(a, m, 1) + in.chromaAt(b, m, 1) + 1) >> 1;
    int y0 = luma[2 * m];
    const bool pair = 2 * m + 1 < c.width;
    // The last pixel of an odd line has no partner, so its own luma stands in to give the colour
    // step two inputs. The duplicate is dropped again below.
    int y1 = pair ? luma[2 * m + 1] : y0;
    // The step runs after the chroma average and on local copies, so the input lines stay as they
    // were for the writers that run next.
    if (c.convert) colourStepModel(c.colourCode, y0, y1, cb, cr);
    s.y.push_back(y0);
    if (pair) s.y.push_back(y1);
    s.cb.push_back(cb);
    s.cr.push_back(cr);
  }
  return s;
}

// Pixel pair m of a 4:2:2 line as four values in the colour layout's order
// (layout 1 Y Cb Y Cr, any other Cb Y Cr Y); an odd last pixel has two.
std::vector<int> pixelValues(const LineSamples& s, uint32_t layout) {
  std::vector<int> out;
  for (size_t m = 0; m < s.cb.size(); ++m) {
    // False only for the last pair of an odd line. Width 7 has four pairs and gives 3 * 4 + 2 = 14
    // values, again two per pixel.
    const bool pair = 2 * m + 1 < s.y.size();
    const int v[4] = {s.y[2 * m], s.cb[m], pair ? s.y[2 * m + 1] : 0, s.cr[m]};
    // Each entry is an index into v, which is held as Y0, Cb, Y1, Cr. In both orders the first two
    // entries are the first luma and Cb, so cutting an odd pair down to two values never lets the
    // placeholder luma or Cr through.
    const int order1[4] = {0, 1, 2, 3}, order2[4] = {1, 0, 3, 2};
    const int* order = layout == 1 ? order1 : order2;
    for (int k = 0; k < (pair ? 4 : 2); ++k) out.push_back(v[order[k]]);
  }
  return out;
}

// The raster the 16-bit writer must leave: word v * 256 in the pixel's slots.
std::vector<uint8_t> expected16(const LineCase& c, const Lines8& in) {
  // Starting from guard bytes means the gaps between rows and the tail are already as expected;
  // the loop fills in pixels only.
  std::vector<uint8_t> out(rasterBytesOf(c), kUntouched);
  for (uint32_t n = 0; n < c.lines; ++n) {
    uint8_t* row = out.data() + n * rowStepOf(c);
    const std::vector<int> v = pixelValues(modelLine(c, in, n), c.colourLayout);
    for (size_t k = 0; k < v.size(); ++k) {
      // The word is written as two bytes, low byte first: 235 becomes 00 EB, which reads back as
      // 0xEB00 on a little-endian machine.
      row[2 * k] = 0;
      row[2 * k + 1] = static_cast<uint8_t>(v[k]);
    }
  }
  return out;
}

ConvertOptions optionsOf(const LineCase& c) {
  // Value initialisation leaves the fields not set here, such as the plane pointers, at zero. The
  // split tests fill those in afterwards.
  ConvertOptions o{};
  o.chromaPerLine = c.perLine;
  o.chromaPhase = c.phase;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  o.lineStep = c.lineStep;
  return o;
}

// The same lines as three planes (Cb and Cr lines half the interleaved chroma
// distance apart); 4:2:2 planes start `skip` lines early, passed as firstLine.
struct Planes8 {
  Planes8(const LineCase& c, const Lines8& in) : skip(c.formatCode == 1 ? 2 : 0) {
    chromaStride = in.chromaStride / 2;
    luma.assign(skip * in.lumaStride, 0x5A);
    luma.insert(luma.end(), in.luma.begin(), in.luma.end());
    // At a stride of 16 the 16 spare bytes at the end of the store divide out as one more line. It
    // is copied like the others and still lies inside the store.
    const size_t lines = in.chromaStore.size() / in.chromaStride;  // the line before included
    // Filling with 0x5A makes the skipped lines and the slack recognisable instead of leaving them
    // zero.
    cbStore.assign((skip + lines) * chromaStride + 16, 0x5A);
    crStore = cbStore;
    for (size_t j = 0; j < lines; ++j)
      for (size_t m = 0; m < chromaStride; ++m) {
        cbStore[(skip + j) * chromaStride + m] = in.chromaStore[j * in.chromaStride + 2 * m];
        crStore[(skip + j) * chromaStride + m] = in.chromaStore[j * in.chromaStride + 2 * m + 1];
      }
  }
  // Plane line 0 (the line before the call's own chroma lines stays readable).
  const uint8_t* cb() const { return cbStore.data() + chromaStride; }
  // Starts one line into the store just as cb() does. Adding skip lines to either pointer reaches
  // the call's first chroma line, and the line before that holds the readable neighbour.
  const uint8_t* cr() const { return crStore.data() + chromaStride; }
  // Must be passed as firstLine whenever these planes are written, because the luma vector begins
  // with the same number of filler lines.
  uint32_t skip;
  size_t chromaStride;
  std::vector<uint8_t> luma, cbStore, crStore;
};

// Refills the raster before each call, so nothing left by an earlier writer can satisfy the
// comparison. The buffer is sized for four bytes a pixel; the tests of the other formats size
// their own and call writeLines8 directly.
int32_t run(RasterWriter& w, const LineCase& c, const Lines8& in, std::vector<uint8_t>& raster) {
  raster.assign(rasterBytesOf(c), kUntouched);
  const ConvertOptions o = optionsOf(c);
  return w.writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o);
}

// Builds the cases shared by most tests: six widths by three line counts, each as 4:2:2 and as
// eight 4:2:0 variants, which is 162, plus six special shapes.
std::vector<LineCase> casesOverShapes() {
  std::vector<LineCase> cases;
  // The widths cover a single pixel, odd tails, exact multiples of 16 and one pixel past such a
  // multiple, so both full blocks and leftovers of a vector loop are reached.
  for (uint32_t width : {1u, 7u, 16u, 33u, 48u, 61u}) {
    for (uint32_t lines : {1u, 4u, 5u}) {
      LineCase c;
      c.width = width;
      c.lines = lines;
      cases.push_back(c);  // 4:2:2
      for (bool perLine : {false, true})
        for (bool phase : {false, true})
          for (bool edge : {false, true}) {
            LineCase d = c;
            d.formatCode = 256;
            d.perLine = perLine;
            d.phase = phase;
            // firstBand changes the chroma choice only when phase is set, so it is switched on
            // only there; otherwise the case would repeat another one.
            d.firstBand = edge && phase;
            d.lastBand = edge;
            cases.push_back(d);
          }
    }
  }
  // Placement, layout and colour-step variations on a few shapes.
  LineCase c;
  c.width = 35;
  c.lines = 3;
  c.rowBytes = 150;  // not a multiple of 16: honoured as given
  cases.push_back(c);
  // With a row length of 150 the rows now lie 300 bytes apart, and the skipped row between them
  // must keep its guard bytes.
  c.lineStep = 2;
  cases.push_back(c);
  c.colourLayout = 2;
  cases.push_back(c);
  c.convert = 1;
  cases.push_back(c);
  c.colourCode = 4;
  // Combines the reverse colour step with 4:2:0 averaging, which also checks that the average
  // comes before the step.
  c.formatCode = 256;
  cases.push_back(c);
  c.colourLayout = 1;
  c.width = 64;
  // Back to tight rows and no line step, so a width that is a multiple of 16 runs through the
  // colour step without leftovers.
  c.rowBytes = 0;
  c.lineStep = 0;
  cases.push_back(c);
  return cases;
}

// Runs each shape through four writer variants and both 8-bit inputs, interleaved chroma and three
// planes. They all have to produce the same expected raster.
TEST(Lines8Writers, SixteenBitWordsMatchThePixelModel) {
  uint32_t seed = 1;
  for (const LineCase& c : casesOverShapes()) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " first "
                                    << c.firstBand << " last " << c.lastBand << " step " << int(c.lineStep)
                                    << " rowBytes " << c.rowBytes << " layout " << c.colourLayout << " convert "
                                    << int(c.convert) << " code " << c.colourCode);
    // The seed advances with each case, so shapes do not share their random bytes but every run
    // sees the same ones.
    const Lines8 in(c, seed++);
    const Lines8 copy = in;
    const std::vector<uint8_t> want = expected16(c, in);
    // Scalar and SSE2 kernels, unclamped and clamped variants (no clamp on this path).
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {4, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(level, clamp, 10));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(run(*w, c, in, raster), kConvOk);
      EXPECT_EQ(raster, want);
      EXPECT_EQ(in.luma, copy.luma);  // the caller's lines are never rewritten
      EXPECT_EQ(in.chromaStore, copy.chromaStore);
      // The same lines as three planes: the planar-line path gives the same words.
      const Planes8 planes(c, in);
      raster.assign(rasterBytesOf(c), kUntouched);
      ConvertOptions o = optionsOf(c);
      // The plane pointers and firstLine belong together: skip is 2 for 4:2:2 and 0 for 4:2:0. The
      // result is compared with the same expected raster, so the two entry points cannot drift
      // apart.
      ASSERT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                    c.lines, &o),
                kConvOk);
      EXPECT_EQ(raster, want);
    }
  }
}

TEST(Lines8Writers, SixteenBitExamples) {
  LineCase c;
  c.width = 16;
  c.lines = 1;
  std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(4, false, 10));
  Lines8 in(c, 7);
  std::fill(in.luma.begin(), in.luma.end(), 235);
  std::fill(in.chromaStore.begin(), in.chromaStore.end(), 128);
  ASSERT_EQ(w->init(paramsOf(c)), 0);
  std::vector<uint8_t> raster;
  ASSERT_EQ(run(*w, c, in, raster), kConvOk);
  uint16_t words[4];
  std::memcpy(words, raster.data(), 8);
  // 235 * 256 is 0xEB00 and 128 * 256 is 0x8000, in the order Y, Cb, Y, Cr of colour layout 1.
  EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0xEB00, 0x8000, 0xEB00, 0x8000}));

  // BT.601 to BT.709 at Cb 128, Cr 240: the luma drops by 23, neutral chroma changes nothing.
  c.convert = 1;
  // The colour step is part of the parameters given to init, so a second writer is set up for it.
  std::unique_ptr<RasterWriter> conv(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(conv->init(paramsOf(c)), 0);
  // The offset of one chroma stride skips the neighbour line. Only the Cr bytes change: pairs 0 to
  // 3 get 240 and pairs 4 to 7 stay neutral, so one line shows both outcomes.
  for (size_t m = 0; m < 8; ++m) in.chromaStore[in.chromaStride + 2 * m + 1] = m < 4 ? 240 : 128;
  ASSERT_EQ(run(*conv, c, in, raster), kConvOk);
  std::memcpy(words, raster.data(), 8);
  // Cr 240 is 112 above neutral: 27255 * 112 + 65536 = 3118096, and shifting right by 17 gives 23.
  EXPECT_EQ(words[0], (235 - 23) << 8);
  // At four bytes a pixel, offset 32 is pixel 8, the first pixel with neutral chroma.
  std::memcpy(words, raster.data() + 32, 8);
  EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0xEB00, 0x8000, 0xEB00, 0x8000}));
}

// Ties the 8-bit path to the 10-bit planar writer without using the model: samples shifted up by
// two bits must give the same raster bytes.
TEST(Lines8Writers, SixteenBitEqualsThePlanarPathOnShiftedSamples) {
  for (uint32_t width : {16u, 45u, 64u}) {
    SCOPED_TRACE(width);
    LineCase c;
    c.width = width;
    c.lines = 1;
    const Lines8 in(c, width);
    std::vector<uint16_t> y(width), cb((width + 1) / 2), cr((width + 1) / 2);
    // An 8-bit sample times four is its 10-bit code, so 235 becomes 940. Writing 940 * 64 gives
    // 0xEB00, the same word as 235 * 256.
    for (uint32_t x = 0; x < width; ++x) y[x] = uint16_t(in.luma[x] << 2);
    for (uint32_t m = 0; m < cb.size(); ++m) {
      cb[m] = uint16_t(in.chromaAt(0, m, 0) << 2);
      cr[m] = uint16_t(in.chromaAt(0, m, 1) << 2);
    }
    std::unique_ptr<RasterWriter> lines(createYcc16SimdWriter(4, false, 10));
    std::unique_ptr<RasterWriter> planar(createYcc16SimdPlanarWriter(4, false));
    ASSERT_EQ(lines->init(paramsOf(c)), 0);
    ASSERT_EQ(planar->init(paramsOf(c)), 0);
    std::vector<uint8_t> a, b(rasterBytesOf(c), kUntouched);
    ASSERT_EQ(run(*lines, c, in, a), kConvOk);
    // A single 4:2:2 line needs no chroma scheme, line step or band flags, so no options are
    // passed.
    ASSERT_EQ(planar->writePlanarLines(y.data(), cb.data(), cr.data(), b.data(), 0, 1, nullptr), kConvOk);
    EXPECT_EQ(a, b);
  }
}

// Range-scaled words at the default levels: luma 235 with Cb 240 and Cr 16 is
// 16384, 8192, 16384, -8192 (Cb Y Cr Y in colour layout 2); every written line
// by the chroma rules, shapes the 16-bit family's test covers.
TEST(Lines8Writers, RangeScaledWords) {
  // Fixed inputs with known results, checked pixel by pixel in both layouts rather than through
  // the shared model.
  for (uint32_t layout : {1u, 2u}) {
    for (bool clamp : {false, true}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << " clamp " << clamp);
      LineCase c;
      c.width = 21;
      c.lines = 3;
      c.colourLayout = layout;
      // 21 pixels take 84 bytes, which leaves 16 guard bytes at the end of each row.
      c.rowBytes = 100;
      Lines8 in(c, 11);
      std::fill(in.luma.begin(), in.luma.end(), 235);
      // The chroma stride is even, so the parity of the index alone separates Cb from Cr across
      // the whole store, neighbour lines included. Any average of equal lines returns the same
      // values.
      for (size_t i = 0; i < in.chromaStore.size(); ++i) in.chromaStore[i] = i % 2 ? 16 : 240;
      std::unique_ptr<RasterWriter> w(createYccScaled16SimdWriter(clamp ? 4 : 0, clamp));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(run(*w, c, in, raster), kConvOk);
      const std::vector<int> pair = layout == 1 ? std::vector<int>{16384, 8192, 16384, -8192}
                                                : std::vector<int>{8192, 16384, -8192, 16384};
      for (uint32_t n = 0; n < c.lines; ++n) {
        const uint8_t* row = raster.data() + n * 100;
        for (uint32_t x = 0; x < c.width; ++x) {
          int16_t v[2];
          std::memcpy(v, row + 4 * x, 4);
          // Even pixels take the first two entries of the pattern and odd pixels the last two. The
          // last pixel of width 21 is even, so it carries luma and Cb only.
          EXPECT_EQ(v[0], pair[2 * (x % 2)]) << n << " " << x;
          EXPECT_EQ(v[1], pair[2 * (x % 2) + 1]) << n << " " << x;
        }
        // The last row is left out because the check after the loop covers its end together with
        // the tail.
        for (uint32_t b = 4 * c.width; b < 100 && n + 1 < c.lines; ++b) EXPECT_EQ(row[b], kUntouched);
      }
      // The last row starts at byte 200 and its pixels end at 284; from there to the end of the
      // buffer nothing may change.
      for (size_t b = 200 + 4 * c.width; b < raster.size(); ++b) EXPECT_EQ(raster[b], kUntouched);
    }
  }
}

// Over every shape: the range-scaled words are the range rules applied to the
// 8-bit samples the 16-bit model gives (v * 64 on the 14-bit scale).
TEST(Lines8Writers, RangeScaledFollowsTheSampleModel) {
  uint32_t seed = 100;
  for (const LineCase& c : casesOverShapes()) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " convert "
                                    << int(c.convert));
    const Lines8 in(c, seed++);
    // The 16-bit model serves as a carrier here: the high byte of each word is the 8-bit sample
    // after chroma averaging and colour step, already in its layout slot.
    const std::vector<uint8_t> model16 = expected16(c, in);
    std::unique_ptr<RasterWriter> w(createYccScaled16SimdWriter(4, false));
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    // The rules are taken from the writer itself and so must be read after init. The test
    // therefore checks which samples reach the scaling, not the scaling constants.
    const YccRangeScaleFormat format{rangeScaleRuleOf(*w, 0, false), chromaRangeScaleRuleOf(*w, 0, false),
                                     c.colourLayout != 1};
    std::vector<uint8_t> want(rasterBytesOf(c), kUntouched);
    for (uint32_t n = 0; n < c.lines; ++n) {
      const uint8_t* m = model16.data() + n * rowStepOf(c);
      const bool yFirst = c.colourLayout == 1;
      std::vector<uint16_t> y(c.width), cb((c.width + 1) / 2), cr((c.width + 1) / 2);
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint8_t* px = m + 8 * (x / 2);
        // Luma slots are 0 and 2 in layout 1 and 1 and 3 otherwise; chroma takes the slots left
        // over. Pixel 3 in layout 2 is the second pixel of its pair and finds its luma in slot 3.
        const int slotY = x % 2 ? (yFirst ? 2 : 3) : (yFirst ? 0 : 1);
        const int slotC = x % 2 ? (yFirst ? 3 : 2) : (yFirst ? 1 : 0);
        // The high byte of a slot is its second byte. Shifting by six puts it on the 14-bit scale,
        // so 235 becomes 15040.
        y[x] = uint16_t(px[2 * slotY + 1] << 6);
        (x % 2 ? cr : cb)[x / 2] = uint16_t(px[2 * slotC + 1] << 6);
      }
      // The scalar kernel produces the expected row directly in the guard-filled buffer, which
      // leaves the bytes between the rows untouched.
      scaleYccRangeScalar(y.data(), cb.data(), cr.data(), c.width,
                          reinterpret_cast<int16_t*>(want.data() + n * rowStepOf(c)), format);
    }
    std::vector<uint8_t> raster;
    ASSERT_EQ(run(*w, c, in, raster), kConvOk);
    EXPECT_EQ(raster, want);
    // The same lines as three planes give the same words.
    const Planes8 planes(c, in);
    raster.assign(rasterBytesOf(c), kUntouched);
    const ConvertOptions o = optionsOf(c);
    ASSERT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                  c.lines, &o),
              kConvOk);
    EXPECT_EQ(raster, want);
  }
}

// The range-scaled family stores its planes in its two pixel-pair orders only,
// as its macroblock and 10-bit planar paths do: any other colour layout is
// refused (3) with nothing written, on 4:2:2 and 4:2:0 planes, by the plain
// class and the alpha class that shares the path, after the -1 and -2 checks.
// The 8-bit lines keep writing such a layout as Cb Y Cr Y.
TEST(Lines8Writers, RangeScaledPlanesRefuseOtherColourLayouts) {
  // Each pass checks the refusals in order on one writer, with several reasons to refuse present
  // at once, so the returned code shows which check comes first.
  for (uint32_t formatCode : {1u, 256u}) {
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(testing::Message() << "form " << formatCode << " alpha " << alpha);
      LineCase c;
      c.formatCode = formatCode;
      c.colourLayout = 3;
      c.width = 40;
      c.firstBand = c.lastBand = true;
      const Lines8 in(c, 21);
      const Planes8 planes(c, in);
      // A fresh writer of the class under test is needed twice, once for the refused layout and
      // once for the layout it is compared with.
      auto make = [&] {
        return std::unique_ptr<RasterWriter>(alpha ? createYccScaled16SimdAltWriter(4, true)
                                                   : createYccScaled16SimdWriter(3, true));
      };
      std::unique_ptr<RasterWriter> w = make();
      std::vector<uint8_t> raster(rasterBytesOf(c), kUntouched);
      const std::vector<uint8_t> untouched = raster;
      const ConvertOptions o = optionsOf(c);
      // Must come before init: the layout would be refused as well, but the missing initialisation
      // is reported first.
      EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                    c.lines, &o),
                kConvNotInitialised);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      // The null Cb plane and the unsupported layout are both present, and the null plane has to
      // win.
      EXPECT_EQ(w->writePlanarLines(planes.luma.data(), nullptr, planes.cr(), raster.data(), planes.skip, c.lines,
                                    &o),
                kConvNullBuffer);
      EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                    c.lines, &o),
                kConvPathUnsupported);
      EXPECT_EQ(raster, untouched);
      std::vector<uint8_t> lines, chromaFirst;
      ASSERT_EQ(run(*w, c, in, lines), kConvOk);
      LineCase second = c;
      // The same lines in layout 2 are the reference for how the 8-bit line path treats layout 3.
      second.colourLayout = 2;
      std::unique_ptr<RasterWriter> w2 = make();
      ASSERT_EQ(w2->init(paramsOf(second)), 0);
      ASSERT_EQ(run(*w2, second, in, chromaFirst), kConvOk);
      EXPECT_EQ(lines, chromaFirst);
      // Guards against both runs agreeing merely because neither wrote anything.
      EXPECT_NE(lines, untouched);
    }
  }
}

// Over every shape: the floats are the float rule of the 8-bit samples the
// 16-bit model gives (256 * v on the 16-bit scale); luma 16 and chroma 128 are 0.0.
TEST(Lines8Writers, FloatFollowsTheSampleModel) {
  uint32_t seed = 300;
  for (LineCase c : casesOverShapes()) {
    // The shared shapes give row lengths for four bytes a pixel. 150 becomes 300, which holds the
    // 280 bytes of 35 float pixels.
    if (c.rowBytes) c.rowBytes *= 2;  // eight bytes a pixel
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " convert "
                                    << int(c.convert));
    const Lines8 in(c, seed++);
    LineCase c16 = c;
    // The carrier raster uses tight rows of its own; row placement is tested only on the float
    // raster through step.
    c16.rowBytes = 0;
    c16.lineStep = 0;
    const std::vector<uint8_t> model16 = expected16(c16, in);
    std::unique_ptr<RasterWriter> w(createYccFloatSimdWriter());
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    const int64_t step = (c.rowBytes ? c.rowBytes : 8 * int64_t(c.width)) * std::max<int64_t>(c.lineStep, 1);
    std::vector<uint8_t> want(size_t(step) * (c.lines - 1) + 8 * size_t(c.width) + 64, kUntouched);
    const bool yFirst = c.colourLayout == 1;
    for (uint32_t n = 0; n < c.lines; ++n) {
      const uint8_t* m = model16.data() + n * rowStepOf(c16);
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint8_t* px = m + 8 * (x / 2);
        const int slotY = x % 2 ? (yFirst ? 2 : 3) : (yFirst ? 0 : 1);
        const int slotC = x % 2 ? (yFirst ? 3 : 2) : (yFirst ? 1 : 0);
        // The high byte is moved to the 14-bit scale before the float rule is applied, and the
        // flag chooses between the luma and the chroma range.
        const float y = floatSample(uint16_t(px[2 * slotY + 1] << 6), true);
        const float ch = floatSample(uint16_t(px[2 * slotC + 1] << 6), false);
        // A pixel pair takes four floats, 16 bytes, against 8 bytes in the carrier. The slot
        // numbers are the same in both.
        uint8_t* out = want.data() + n * step + 16 * (x / 2);
        std::memcpy(out + 4 * slotY, &y, 4);
        std::memcpy(out + 4 * slotC, &ch, 4);
      }
    }
    // The helper that refills the raster assumes four bytes a pixel, so the buffer is sized from
    // the expected one here.
    std::vector<uint8_t> raster(want.size(), kUntouched);
    const ConvertOptions o = optionsOf(c);
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o), kConvOk);
    EXPECT_EQ(raster, want);
  }
  // Video black and neutral chroma must come out as exactly zero, so these comparisons use no
  // tolerance.
  EXPECT_EQ(floatSample(uint16_t(16 << 6), true), 0.0f);
  EXPECT_EQ(floatSample(uint16_t(128 << 6), false), 0.0f);
}

// The split 10-bit raster: the high-byte plane holds the model's 8-bit 4:2:2
// bytes (pitch: the row bytes, or 2 * width); the planar path of 4:2:2 planes
// clears the matching remainder bytes (a quarter of the pitch), every other
// path leaves the remainder plane alone. Odd widths, 1,927 among them, are
// written whole.
TEST(Lines8Writers, SplitPlanesFollowTheSampleModel) {
  std::vector<LineCase> cases = casesOverShapes();
  LineCase wide;
  wide.width = 1927;
  wide.lines = 2;
  cases.push_back(wide);
  wide.width = 1926;
  wide.colourLayout = 2;
  cases.push_back(wide);
  uint32_t seed = 500;
  for (LineCase c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " step "
                                    << int(c.lineStep) << " rowBytes " << c.rowBytes << " layout "
                                    << c.colourLayout << " convert " << int(c.convert));
    const Lines8 in(c, seed++);
    const Planes8 planes(c, in);
    // The high-byte plane needs two bytes a pixel, so a given row length of 150 exceeds the 70
    // bytes of width 35 and leaves a gap.
    const int64_t pitch = c.rowBytes ? c.rowBytes : 2 * int64_t(c.width);
    const int64_t steps = std::max<int64_t>(c.lineStep, 1);
    const size_t highBytes = size_t(pitch * steps) * (c.lines - 1) + 2 * c.width + 64;
    // The remainder plane has a quarter of the pitch, with the integer division done before the
    // line step is applied.
    const size_t lowBytes = size_t(pitch / 4 * steps) * (c.lines - 1) + c.width / 2 + 64;
    std::vector<uint8_t> wantHigh(highBytes, kUntouched), wantLow(lowBytes, kUntouched);
    for (uint32_t n = 0; n < c.lines; ++n) {
      const std::vector<int> v = pixelValues(modelLine(c, in, n), c.colourLayout);
      for (size_t k = 0; k < v.size(); ++k) wantHigh[n * pitch * steps + k] = uint8_t(v[k]);
      // The cleared length is capped by the row's own pitch. Tight rows of width 35 have a pitch
      // of 70 and clear 17 bytes rather than 18; at a row length of 150 all 18 are cleared, and
      // width 1 clears none.
      const size_t lowRow = std::min<size_t>((c.width + 1) / 2, pitch / 4);
      for (size_t k = 0; k < lowRow; ++k) wantLow[n * (pitch / 4) * steps + k] = 0;
    }
    const std::vector<uint8_t> untouchedLow(lowBytes, kUntouched);
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {4, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      std::unique_ptr<RasterWriter> w(createYcc10SplitSimdWriter(level, clamp));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> high(highBytes, kUntouched), low(lowBytes, kUntouched);
      ConvertOptions o = optionsOf(c);
      // The plane pointer is shifted by eight bytes, so a writer that used it in place of the
      // raster argument would leave its rows displaced and fail the comparison.
      o.highPlane = high.data() + 8;  // not where writeLines8 writes
      o.lowPlane = low.data();
      ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), high.data(), 0, c.lines, &o), kConvOk);
      EXPECT_EQ(high, wantHigh);
      EXPECT_EQ(low, untouchedLow);

      high.assign(highBytes, kUntouched);
      // For 4:2:2 planes the raster argument must be ignored in favour of the options' planes.
      // This small buffer is passed in its place and has to stay untouched.
      std::vector<uint8_t> other(64, kUntouched);
      const bool bothPlanes = c.formatCode == 1;
      // 4:2:0 planes write the high bytes through the raster argument, so the plane pointer is
      // cleared to show that it is not needed.
      o.highPlane = bothPlanes ? high.data() : nullptr;
      ASSERT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(),
                                    bothPlanes ? other.data() : high.data(), planes.skip, c.lines, &o),
                kConvOk);
      EXPECT_EQ(high, wantHigh);
      // The low buffer is not refilled between the two calls, which is sound because the check
      // after the first call proved it still holds only guard bytes.
      EXPECT_EQ(low, bothPlanes ? wantLow : untouchedLow);
      EXPECT_EQ(other, std::vector<uint8_t>(64, kUntouched));
    }
  }
}

// Each step repairs the previous reason for refusal and introduces another, so the order of the
// assignments matters. All the calls share two buffers, which are compared once at the end.
TEST(Lines8Writers, SplitRefusalsWriteNothing) {
  LineCase c;
  const Lines8 in(c, 9);
  const Planes8 planes(c, in);
  std::vector<uint8_t> high(4096, kUntouched), low(1024, kUntouched);
  const std::vector<uint8_t> highBefore = high, lowBefore = low;
  ConvertOptions o{};
  // Only the high plane is set at first; the missing low plane is what the first call after init
  // must report.
  o.highPlane = high.data();
  std::unique_ptr<RasterWriter> w(createYcc10SplitSimdWriter(4, false));
  EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), high.data(), 2, 4, &o),
            kConvNotInitialised);
  ASSERT_EQ(w->init(paramsOf(c)), 0);
  // 4:2:2 planes are written through both planes of the options record.
  EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), high.data(), 2, 4, &o),
            kConvNullBuffer);
  o.lowPlane = low.data();
  EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), high.data(), 2, 4, nullptr),
            kConvNullBuffer);
  EXPECT_EQ(w->writePlanarLines(planes.luma.data(), nullptr, planes.cr(), high.data(), 2, 4, &o), kConvNullBuffer);
  LineCase third = c;
  third.colourLayout = 3;
  // The layout is fixed at init, so the third layout needs a writer of its own. Its planes and
  // options are complete, which leaves the layout as the only reason to refuse.
  std::unique_ptr<RasterWriter> w3(createYcc10SplitSimdWriter(4, false));
  ASSERT_EQ(w3->init(paramsOf(third)), 0);
  EXPECT_EQ(w3->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), high.data(), 2, 4, &o),
            kConvPathUnsupported);
  EXPECT_EQ(high, highBefore);
  EXPECT_EQ(low, lowBefore);
}

// The packed 10-bit raster: codes 4 v in the order Cb Y Cr Y, three to a
// word from bit 0, each line padded to 16 * ceil(width / 6) bytes with zero
// slots; pitch: the row bytes raised to that length.
uint32_t packedLineBytes(uint32_t width) { return 16 * ((width + 5) / 6); }

std::vector<uint8_t> expectedPacked(const LineCase& c, const Lines8& in, size_t bytes) {
  // A row length shorter than the padded line is raised to it. Width 35 needs 96 bytes, so 150
  // stands; width 64 with no row length uses 176.
  const int64_t pitch = std::max<int64_t>(c.rowBytes, packedLineBytes(c.width));
  const int64_t step = pitch * std::max<int64_t>(c.lineStep, 1);
  std::vector<uint8_t> out(bytes, kUntouched);
  for (uint32_t n = 0; n < c.lines; ++n) {
    std::vector<uint32_t> codes = [&] {
      std::vector<uint32_t> v;
      // Layout 2 is asked for regardless of the case, since that order is Cb Y Cr Y. The largest
      // code is 4 * 255 = 1020, which fits ten bits, so neighbouring slots cannot overlap.
      for (int x : pixelValues(modelLine(c, in, n), 2)) v.push_back(4u * uint32_t(x));
      return v;
    }();
    // Four bytes hold three codes, so a 176-byte line has 132 slots. Width 64 fills 128 of them
    // and the resize supplies four zeros.
    codes.resize(packedLineBytes(c.width) * 3 / 4, 0);
    for (size_t k = 0; k < codes.size() / 3; ++k) {
      // Ten bits a code from the lowest bit up, with the top two bits of the word left zero.
      const uint32_t word = codes[3 * k] | codes[3 * k + 1] << 10 | codes[3 * k + 2] << 20;
      std::memcpy(out.data() + n * step + 4 * k, &word, 4);
    }
  }
  return out;
}

TEST(Lines8Writers, PackedFollowsTheSampleModel) {
  uint32_t seed = 700;
  for (LineCase c : casesOverShapes()) {
    c.colourLayout = 2;  // the packed order is fixed: Cb Y Cr Y
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " step "
                                    << int(c.lineStep) << " rowBytes " << c.rowBytes << " convert "
                                    << int(c.convert));
    const Lines8 in(c, seed++);
    const Planes8 planes(c, in);
    const int64_t pitch = std::max<int64_t>(c.rowBytes, packedLineBytes(c.width));
    // The last row counts its padded line length, not its pitch, because the padding slots are
    // written too.
    const size_t bytes = size_t(pitch * std::max<int64_t>(c.lineStep, 1)) * (c.lines - 1) +
                         packedLineBytes(c.width) + 64;
    const std::vector<uint8_t> want = expectedPacked(c, in, bytes);
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {4, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      std::unique_ptr<RasterWriter> w(createYcc10PackedSimdWriter(level, clamp));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      const ConvertOptions o = optionsOf(c);
      std::vector<uint8_t> raster(bytes, kUntouched);
      ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o), kConvOk);
      EXPECT_EQ(raster, want);
      raster.assign(bytes, kUntouched);
      ASSERT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                    c.lines, &o),
                kConvOk);
      EXPECT_EQ(raster, want);
      // The packed pitch may be larger than the configured value, so this checks that the writer
      // does not store the raised value back.
      EXPECT_EQ(w->rasterRowBytes, c.rowBytes);  // the configuration keeps its row bytes
    }
  }
}

// Luma 100, Cb 200, Cr 50: four words repeat; 64 pixels end with Cr and Y in
// the low slots of word 42, the padding word 43 zero.
TEST(Lines8Writers, PackedExamples) {
  for (uint32_t width : {48u, 64u}) {
    SCOPED_TRACE(width);
    LineCase c;
    c.width = width;
    c.lines = 1;
    Lines8 in(c, 1);
    std::fill(in.luma.begin(), in.luma.end(), 100);
    // Cb takes the even bytes and Cr the odd ones; with equal lines everywhere the choice of
    // chroma line cannot influence the words.
    for (size_t i = 0; i < in.chromaStore.size(); ++i) in.chromaStore[i] = i % 2 ? 50 : 200;
    std::unique_ptr<RasterWriter> w(createYcc10PackedSimdWriter(4, true));
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    std::vector<uint8_t> raster(packedLineBytes(width) + 16, kUntouched);
    const ConvertOptions o{};
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 1, &o), kConvOk);
    std::vector<uint32_t> words(packedLineBytes(width) / 4);
    std::memcpy(words.data(), raster.data(), 4 * words.size());
    // The codes are Cb 800, Y 400 and Cr 200, or 0x320, 0x190 and 0xC8. The first word is 0x320 +
    // (0x190 << 10) + (0xC8 << 20) = 0x0C864320. Four codes spread over words of three repeat
    // after twelve codes, that is, after four words.
    const uint32_t pattern[4] = {0x0C864320, 0x190C8190, 0x320640C8, 0x19032190};
    // 48 pixels are 96 codes and fill exactly 32 words, so both widths share this check.
    for (size_t k = 0; k < 32; ++k) EXPECT_EQ(words[k], pattern[k % 4]) << k;
    if (width == 64) {
      EXPECT_EQ(words[41], pattern[1]);
      // Codes 126 and 127 are the last Cr and Y: 0xC8 + (0x190 << 10) = 0x640C8. The third slot is
      // padding.
      EXPECT_EQ(words[42], 0x000640C8u);
      EXPECT_EQ(words[43], 0u);
    }
    EXPECT_EQ(raster[packedLineBytes(width)], kUntouched);
  }
}

TEST(Lines8Writers, PackedRefusalsWriteNothing) {
  LineCase c;
  c.formatCode = 256;
  LineCase half = c;
  const Lines8 in(c, 2);
  const Planes8 planes(c, in);
  std::vector<uint8_t> raster(4096, kUntouched);
  const ConvertOptions o{};
  RasterConversionParams p = paramsOf(half);
  // Init accepts the reduced scale; the refusal comes from the planar call itself.
  p.scale = 2;
  std::unique_ptr<RasterWriter> w(createYcc10PackedSimdWriter(4, false));
  ASSERT_EQ(w->init(p), 0);
  EXPECT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), 0, 4, &o),
            kConvPathUnsupported);
  EXPECT_EQ(raster, std::vector<uint8_t>(4096, kUntouched));
}

// The 8-bit raster at full, half and quarter size: row r from line r (line 2 r
// at quarter size), every s-th sample of the model's full line; at half size a
// mean's second chroma line stands alone.
TEST(Lines8Writers, EightBitFollowsTheSampleModelAtEveryScale) {
  // Extends the shared shapes by the colour step on each 4:2:0 scheme and phase, then runs them
  // all at three scales. The expected row is always thinned out from a full-size model line.
  uint32_t seed = 900;
  std::vector<LineCase> cases = casesOverShapes();
  for (bool phase : {false, true})
    for (bool perLine : {false, true}) {  // the colour step on every 4:2:0 form
      LineCase c;
      c.width = 64;
      c.lines = 6;
      c.formatCode = 256;
      c.phase = phase;
      c.perLine = perLine;
      c.convert = 1;
      cases.push_back(c);
    }
  for (uint32_t scale : {1u, 2u, 4u}) {
    for (LineCase c : cases) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " width " << c.width << " lines " << c.lines
                                      << " form " << c.formatCode << " perLine " << c.perLine << " phase "
                                      << c.phase << " first " << c.firstBand << " last " << c.lastBand
                                      << " step " << int(c.lineStep) << " rowBytes " << c.rowBytes
                                      << " layout " << c.colourLayout << " convert " << int(c.convert));
      const Lines8 in(c, seed++);
      // Reduced widths are rounded down to an even count so that rows consist of whole pairs: 61
      // at half size gives 30, 35 at quarter size gives 8, and 7 at quarter size gives none.
      const uint32_t pixels = scale == 1 ? c.width : (c.width / scale) & ~1u;
      const int64_t pitch = c.rowBytes ? c.rowBytes : 2 * int64_t(pixels);
      const int64_t step = pitch * std::max<int64_t>(c.lineStep, 1);
      // At quarter size each row uses up two lines, so five lines give two rows and a single line
      // gives none.
      const uint32_t rows = scale == 4 ? c.lines / 2 : c.lines;
      // A call without rows has nothing to compare, and rows - 1 in the buffer size below would
      // wrap.
      if (rows == 0) continue;
      // In this one combination the colour step comes after the samples are picked instead of
      // before. A picked pair holds pixels 8m and 8m + 4 with the chroma of pair 4m, so the second
      // luma is shifted by that chroma rather than by that of its own pair, 4m + 2.
      const bool stepKept = scale == 4 && c.formatCode == 256 && c.phase;
      const size_t bytes = size_t(step) * (rows - 1) + 2 * c.width + 64;
      std::vector<uint8_t> want(bytes, kUntouched);
      for (uint32_t r = 0; r < rows; ++r) {
        LineCase unstepped = c;
        if (stepKept) unstepped.convert = 0;
        const LineSamples full = modelLine(unstepped, in, scale == 4 ? 2 * r : r, scale == 2);
        LineSamples picked;
        // Every s-th luma is kept, and likewise every s-th chroma pair: at half size output pair 1
        // is luma 4 and 6 with chroma pair 2.
        for (uint32_t x = 0; x < pixels; ++x) picked.y.push_back(full.y[scale * x]);
        for (uint32_t m = 0; m < (pixels + 1) / 2; ++m) {
          picked.cb.push_back(full.cb[scale * m]);
          picked.cr.push_back(full.cr[scale * m]);
        }
        if (stepKept && c.convert)
          for (size_t m = 0; m < picked.cb.size(); ++m)
            colourStepModel(c.colourCode, picked.y[2 * m], picked.y[2 * m + 1], picked.cb[m], picked.cr[m]);
        const std::vector<int> v = pixelValues(picked, c.colourLayout);
        for (size_t k = 0; k < v.size(); ++k) want[r * step + k] = uint8_t(v[k]);
      }
      RasterConversionParams p = paramsOf(c);
      p.scale = scale;
      const std::pair<uint32_t, bool> writers[] = {{0, false}, {4, false}, {3, true}, {4, true}};
      for (const auto& [level, clamp] : writers) {
        SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
        std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(level, clamp));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->init(p), 0);
        const ConvertOptions o = optionsOf(c);
        std::vector<uint8_t> raster(bytes, kUntouched);
        ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o), kConvOk);
        EXPECT_EQ(raster, want);
      }
    }
  }
}

// The stated rows: luma line i (lines W16 = 32 bytes apart) holds 16 + i,
// chroma line j holds Cb 100 + 10 j; row r's first luma and Cb bytes.
TEST(Lines8Writers, EightBitRowsOfTheStatedLines) {
  // One table row: the call's settings, followed by the first luma and first Cb expected in each
  // written row.
  struct Case {
    uint32_t scale, formatCode;
    // The last flag sets halvedSourceStep, which halves the distance between source lines: the
    // half-size 4:2:2 rows start at luma 16, 17, 18 with it.
    bool perLine, phase, firstBand, lastBand, halved;
    uint32_t lines;
    std::vector<int> luma, cb;
  };
  // Chroma lines lie 32 bytes apart in the per-line scheme and 64 apart otherwise, so neighbours
  // differ by 10 or by 20. With phase set, row 0 is therefore the mean of 90 and 100 = 95 per
  // line, but of 80 and 100 = 90 with one chroma line for two.
  const Case cases[] = {
      {1, 1, false, false, false, false, false, 4, {16, 18, 20, 22}, {100, 120, 140, 160}},
      {2, 1, false, false, false, false, true, 4, {16, 17, 18, 19}, {100, 110, 120, 130}},
      {4, 1, false, false, false, false, false, 8, {16, 20, 24, 28}, {100, 140, 180, 220}},
      {4, 1, false, false, false, false, true, 8, {16, 18, 20, 22}, {100, 120, 140, 160}},
      {1, 256, true, false, false, false, false, 4, {16, 18, 20, 22}, {100, 110, 120, 130}},
      {1, 256, true, true, false, false, false, 4, {16, 18, 20, 22}, {95, 105, 115, 125}},
      {1, 256, true, true, false, true, false, 4, {16, 18, 20, 22}, {95, 105, 115, 120}},
      {1, 256, true, true, false, true, false, 1, {16}, {90}},
      {1, 256, false, false, false, false, false, 6, {16, 18, 20, 22, 24, 26}, {100, 110, 120, 130, 140, 150}},
      {1, 256, false, false, false, true, false, 6, {16, 18, 20, 22, 24, 26}, {100, 110, 120, 130, 140, 140}},
      {1, 256, false, true, false, false, false, 6, {16, 18, 20, 22, 24, 26}, {90, 100, 110, 120, 130, 140}},
      {1, 256, false, true, true, false, false, 6, {16, 18, 20, 22, 24, 26}, {100, 100, 110, 120, 130, 140}},
      {2, 256, true, true, false, false, false, 4, {16, 18, 20, 22}, {100, 110, 120, 130}},
      {2, 256, true, true, false, true, false, 4, {16, 18, 20, 22}, {100, 110, 120, 120}},
      {2, 256, false, false, false, false, false, 6, {16, 18, 20, 22, 24, 26}, {100, 120, 120, 140, 140, 160}},
      {2, 256, false, false, false, true, false, 6, {16, 18, 20, 22, 24, 26}, {100, 120, 120, 140, 140, 140}},
      {2, 256, false, true, false, false, false, 6, {16, 18, 20, 22, 24, 26}, {100, 100, 120, 120, 140, 140}},
      {2, 256, false, true, true, false, false, 6, {16, 18, 20, 22, 24, 26}, {100, 100, 120, 120, 140, 140}},
      {4, 256, true, false, false, false, false, 8, {16, 20, 24, 28}, {100, 120, 140, 160}},
      {4, 256, false, false, false, false, false, 8, {16, 20, 24, 28}, {100, 120, 140, 160}},
      {4, 256, true, true, false, false, false, 8, {16, 20, 24, 28}, {95, 115, 135, 155}},
      {4, 256, false, true, false, false, false, 8, {16, 20, 24, 28}, {90, 110, 130, 150}},
      {4, 256, false, true, true, false, false, 8, {16, 20, 24, 28}, {100, 110, 130, 150}},
  };
  constexpr uint32_t kWidth = 32;
  std::vector<uint8_t> luma(64 * kWidth), chromaStore(64 * kWidth);
  // Each line has a single luma value, so the first byte of a row identifies its source line.
  for (uint32_t i = 0; i < 64; ++i) std::fill_n(luma.begin() + i * kWidth, kWidth, uint8_t(16 + i));
  for (uint32_t j = 0; j < 64; ++j)  // chromaStore line j is chroma line j - 2
    for (uint32_t b = 0; b < kWidth; ++b) chromaStore[j * kWidth + b] = b % 2 ? 50 : uint8_t(80 + 10 * j);
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << t.scale << " form " << t.formatCode << " perLine " << t.perLine
                                    << " phase " << t.phase << " first " << t.firstBand << " last "
                                    << t.lastBand << " halved " << t.halved << " lines " << t.lines);
    LineCase c;
    c.width = kWidth;
    c.formatCode = t.formatCode;
    RasterConversionParams p = paramsOf(c);
    p.scale = t.scale;
    p.rasterRowBytes = 64;
    p.halvedSourceStep = t.halved;
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(4, false));
    ASSERT_EQ(w->init(p), 0);
    ConvertOptions o{};
    o.chromaPerLine = t.perLine;
    o.chromaPhase = t.phase;
    o.firstBand = t.firstBand;
    o.lastBand = t.lastBand;
    std::vector<uint8_t> raster(64 * 16, kUntouched);
    ASSERT_EQ(w->writeLines8(luma.data(), chromaStore.data() + 2 * kWidth, raster.data(), 0, t.lines, &o), kConvOk);
    std::vector<int> gotLuma, gotCb;
    for (size_t r = 0; r < t.luma.size(); ++r) {
      gotLuma.push_back(raster[64 * r]);
      gotCb.push_back(raster[64 * r + 1]);
    }
    EXPECT_EQ(gotLuma, t.luma);
    EXPECT_EQ(gotCb, t.cb);
    // The row after the last expected one must still be empty, which checks the number of rows
    // written.
    EXPECT_EQ(raster[64 * t.luma.size()], kUntouched);
  }
}

// Luma bytes equal to the pixel number, Cb 100 + k and Cr 200 + k in pair k:
// the rows at full, half and quarter size.
TEST(Lines8Writers, EightBitSamplesTakenAtReducedSizes) {
  struct Case {
    uint32_t width, scale, layout;
    std::vector<int> begins;
  };
  // At quarter size, output pair 1 is luma 8 and 12 with Cb 104 and Cr 204: pixels advance by four
  // and chroma pairs by four as well. The 48-pixel entry takes the same pattern past 32 pixels.
  const Case cases[] = {
      {32, 1, 1, {0, 100, 1, 200, 2, 101, 3, 201}},
      {32, 1, 2, {100, 0, 200, 1, 101, 2, 201, 3}},
      {32, 2, 1, {0, 100, 2, 200, 4, 102, 6, 202, 8, 104, 10, 204, 12, 106, 14, 206}},
      {32, 4, 1, {0, 100, 4, 200, 8, 104, 12, 204, 16, 108, 20, 208, 24, 112, 28, 212}},
      {48, 4, 1, {0, 100, 4, 200, 8, 104, 12, 204, 16, 108, 20, 208, 24, 112, 28, 212, 32, 116, 36, 216, 40, 120, 44, 220}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "width " << t.width << " scale " << t.scale << " layout " << t.layout);
    LineCase c;
    c.width = t.width;
    c.lines = 2;  // a quarter-size row comes from a pair of lines
    c.colourLayout = t.layout;
    Lines8 in(c, 1);
    // Only the first line gets known values; the second keeps random bytes, so a quarter-size row
    // that mixed in the second line would fail.
    for (uint32_t x = 0; x < t.width; ++x) in.luma[x] = uint8_t(x);
    for (uint32_t k = 0; k < t.width / 2; ++k) {
      in.chromaStore[in.chromaStride + 2 * k] = uint8_t(100 + k);
      in.chromaStore[in.chromaStride + 2 * k + 1] = uint8_t(200 + k);
    }
    RasterConversionParams p = paramsOf(c);
    p.scale = t.scale;
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(4, true));
    ASSERT_EQ(w->init(p), 0);
    std::vector<uint8_t> raster(8 * t.width, kUntouched);
    const ConvertOptions o{};
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, t.scale == 4 ? 2 : 1, &o), kConvOk);
    EXPECT_EQ(std::vector<int>(raster.begin(), raster.begin() + t.begins.size()), t.begins);
    // A quarter-size row of 32 pixels is 8 pixels or 16 bytes long, exactly the listed values, so
    // the next byte must be untouched.
    if (t.scale == 4) {
      EXPECT_EQ(raster[t.begins.size()], kUntouched);
    }
  }
  // Colour step, BT.601 to BT.709 and back, on luma 100, Cb 200, Cr 50.
  for (uint32_t code : {8u, 4u}) {
    LineCase c;
    c.width = 2;
    c.lines = 1;
    c.convert = 1;
    c.colourCode = code;
    Lines8 in(c, 1);
    in.luma[0] = in.luma[1] = 100;
    in.chromaStore[in.chromaStride] = 200;
    in.chromaStore[in.chromaStride + 1] = 50;
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(4, false));
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    std::vector<uint8_t> raster(16, kUntouched);
    const ConvertOptions o{};
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 1, &o), kConvOk);
    // With Cb 200 and Cr 50 the centred pair is 72 and -78. Code 8 gives deltas of -8 for Cb and 3
    // for Cr, hence 192 and 53. Code 4 computes -8 and 4 and negates them, hence 208 and 46.
    const std::vector<int> want = code == 8 ? std::vector<int>{108, 192, 108, 53} : std::vector<int>{92, 208, 92, 46};
    EXPECT_EQ(std::vector<int>(raster.begin(), raster.begin() + 4), want) << code;
  }
}

// The first-generation classes: every call read as its picture's first and
// last band, no colour step, each value on the 16-bit scale: luma 256 v,
// chroma 128 (a + b) of the row's two chroma lines (256 a for one line); the
// 8-bit store rounds that to (a + b + 1) >> 1, the 16-bit store keeps it (the
// second-generation 16-bit writer gives 256 ((a + b + 1) >> 1)).
template <class Element, class Rule>
std::vector<uint8_t> expectedBasic(const LineCase& c, const Lines8& in, size_t bytes, Rule rule) {
  // A pixel is two elements: two bytes for the 8-bit store, four for words and eight for floats.
  const int64_t pitch = c.rowBytes ? c.rowBytes : 2 * int64_t(sizeof(Element)) * c.width;
  const int64_t step = pitch * std::max<int64_t>(c.lineStep, 1);
  LineCase edges = c;
  // The band flags are forced on in a copy, whatever the case says, so the edge rules of
  // chromaLinesOf apply to the ends of each call.
  edges.firstBand = edges.lastBand = true;
  std::vector<uint8_t> out(bytes, kUntouched);
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = chromaLinesOf(edges, n);
    for (uint32_t x = 0; x < c.width; ++x) {
      const uint32_t m = x / 2;
      const int which = x % 2;  // Cb with the even pixel, Cr with the odd one
      const Element y = rule(uint16_t(256 * in.luma[n * in.lumaStride + x]), true);
      // Keeping the sum unrounded preserves the half step: 100 and 101 give 128 * 201 = 25728. The
      // largest value, 128 * 510 = 65280, still fits 16 bits.
      const Element ch = rule(uint16_t(128 * (in.chromaAt(a, m, which) + in.chromaAt(b, m, which))), false);
      // Any layout but 2 counts as luma first here, whereas pixelValues treats any layout but 1 as
      // chroma first.
      const bool yFirst = c.colourLayout != 2;
      const int slotY = which ? (yFirst ? 2 : 3) : (yFirst ? 0 : 1);
      const int slotC = which ? (yFirst ? 3 : 2) : (yFirst ? 1 : 0);
      uint8_t* group = out.data() + n * step + 4 * sizeof(Element) * m;
      std::memcpy(group + sizeof(Element) * slotY, &y, sizeof(Element));
      std::memcpy(group + sizeof(Element) * slotC, &ch, sizeof(Element));
    }
  }
  return out;
}

template <class Element, class Rule>
void checkBasicLines(RasterWriter* (*create)(), Rule rule, uint32_t seed) {
  for (LineCase c : casesOverShapes()) {
    // The model has no colour step, so the switch is cleared; the difference test checks
    // separately that setting it changes nothing.
    c.convert = 0;
    // Scales the shared row lengths to the element size, so 150 becomes 300 for words and 600 for
    // floats and always holds the line.
    if (c.rowBytes) c.rowBytes = uint32_t(c.rowBytes * sizeof(Element));
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " first "
                                    << c.firstBand << " last " << c.lastBand << " step " << int(c.lineStep)
                                    << " rowBytes " << c.rowBytes << " layout " << c.colourLayout);
    const Lines8 in(c, seed++);
    const int64_t pitch = c.rowBytes ? c.rowBytes : 2 * int64_t(sizeof(Element)) * c.width;
    const size_t bytes = size_t(pitch * std::max<int64_t>(c.lineStep, 1)) * (c.lines - 1) +
                         4 * sizeof(Element) * c.width + 64;
    std::unique_ptr<RasterWriter> w(create());
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    std::vector<uint8_t> raster(bytes, kUntouched);
    const ConvertOptions o = optionsOf(c);
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o), kConvOk);
    EXPECT_EQ(raster, expectedBasic<Element>(c, in, bytes, rule));
  }
}

TEST(Lines8Writers, FirstGenerationClassesFollowTheSampleModel) {
  // Rounds the 16-bit value to the nearest byte: 25728 + 128 shifted right by eight is 101, the
  // same as the rounded mean of 100 and 101. At the maximum of 65280 it gives 255 without
  // overflowing.
  auto eight = [](uint16_t v, bool) { return uint8_t((v + 128) >> 8); };
  checkBasicLines<uint8_t>(createYcc8Writer, eight, 1100);
  checkBasicLines<uint8_t>(createYcc8PlanarWriter, eight, 1200);
  checkBasicLines<uint8_t>(createYcc10SplitWriter, eight, 1300);  // the high-byte plane at the raster
  checkBasicLines<uint16_t>(createYcc16Writer, [](uint16_t v, bool) { return v; }, 1400);
  checkBasicLines<uint16_t>(createYcc16PlanarWriter, [](uint16_t v, bool) { return v; }, 1500);
  checkBasicLines<float>(
      createYccFloatWriter, [](uint16_t v, bool luma) { return luma ? floatOfLuma16(v) : floatOfChroma16(v); },
      1600);
  LineCase c;
  std::unique_ptr<RasterWriter> probe(createYccScaled16Writer());
  ASSERT_EQ(probe->init(paramsOf(c)), 0);
  // The store is built from an initialised writer, so init must come first. The probe writer stays
  // in scope while the rule lambda uses the store.
  const BasicYccScaled16Store store(*probe);
  checkBasicLines<uint16_t>(
      createYccScaled16Writer,
      [&](uint16_t v, bool luma) { return luma ? store.lumaOf16(v) : store.chromaOf16(v); }, 1700);
}

// Where the first generation differs: chroma 100 and 101 averaged is 0x6480
// (128 * 201) in the 16-bit class and 0x6500 (256 * 101) in the second
// generation; a call reads no line past its chroma lines (band edges are not
// read); no colour step; the packed class reads the first generation's rows
// too; reduced scales are refused.
TEST(Lines8Writers, FirstGenerationDifferences) {
  LineCase c;
  c.width = 4;
  c.lines = 3;
  c.formatCode = 256;
  Lines8 in(c, 1);
  std::fill(in.luma.begin(), in.luma.end(), 50);
  // Chroma lines -1, 0 and 2: 100; line 1: 101.
  for (size_t i = 0; i < in.chromaStore.size(); ++i)
    in.chromaStore[i] = uint8_t(i / in.chromaStride == 2 ? 101 : 100);
  ConvertOptions o{};  // chroma line pairs on the first line, no band edge
  std::unique_ptr<RasterWriter> basic(createYcc16Writer());
  std::unique_ptr<RasterWriter> second(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(basic->init(paramsOf(c)), 0);
  ASSERT_EQ(second->init(paramsOf(c)), 0);
  std::vector<uint8_t> a(96, kUntouched), b(96, kUntouched);
  ASSERT_EQ(basic->writeLines8(in.luma.data(), in.chroma(), a.data(), 0, 3, &o), kConvOk);
  ASSERT_EQ(second->writeLines8(in.luma.data(), in.chroma(), b.data(), 0, 3, &o), kConvOk);
  uint16_t basicWords[4], secondWords[4];
  std::memcpy(basicWords, a.data() + 16, 8);  // row 1: the mean of chroma lines 0 and 1
  std::memcpy(secondWords, b.data() + 16, 8);
  // Word 1 of a row is Cb in layout 1. The first generation keeps 128 * (100 + 101) = 25728, while
  // the second rounds the mean to 101 before multiplying by 256.
  EXPECT_EQ(basicWords[1], 0x6480);
  EXPECT_EQ(secondWords[1], 0x6500);
  EXPECT_EQ(basicWords[0], 50 * 256);

  // No colour step: the colour-converting description writes the same words.
  LineCase converting = c;
  converting.convert = 1;
  std::unique_ptr<RasterWriter> basicConverting(createYcc16Writer());
  ASSERT_EQ(basicConverting->init(paramsOf(converting)), 0);
  std::vector<uint8_t> d(96, kUntouched);
  // The chroma is moved away from neutral because neutral chroma would pass through a colour step
  // unchanged and prove nothing.
  in.chromaStore.assign(in.chromaStore.size(), 200);
  ASSERT_EQ(basic->writeLines8(in.luma.data(), in.chroma(), a.data(), 0, 3, &o), kConvOk);
  ASSERT_EQ(basicConverting->writeLines8(in.luma.data(), in.chroma(), d.data(), 0, 3, &o), kConvOk);
  EXPECT_EQ(a, d);

  // Chroma on the second line: row 0 takes chroma line 0 alone (line -1 is not read).
  o.chromaPhase = 1;
  // This is the Cb byte of the neighbour line. Averaging it in would give (7 + 200 + 1) >> 1 = 104
  // rather than the 200 expected below.
  in.chromaStore[0] = 7;  // line -1 would change row 0
  std::unique_ptr<RasterWriter> eight(createYcc8Writer());
  ASSERT_EQ(eight->init(paramsOf(c)), 0);
  std::vector<uint8_t> e(96, kUntouched);
  ASSERT_EQ(eight->writeLines8(in.luma.data(), in.chroma(), e.data(), 0, 2, &o), kConvOk);
  EXPECT_EQ(e[1], 200);
  // The packed class: the same rows.
  std::unique_ptr<RasterWriter> packed(createYcc10PackedWriter());
  ASSERT_EQ(packed->init(paramsOf(c)), 0);
  std::vector<uint8_t> p(96, kUntouched);
  ASSERT_EQ(packed->writeLines8(in.luma.data(), in.chroma(), p.data(), 0, 2, &o), kConvOk);
  uint32_t word;
  std::memcpy(&word, p.data(), 4);
  EXPECT_EQ(word & 0x3FF, 800u);  // Cb of row 0: 4 * 200
  // Reduced scales are refused (the packed class's 8-bit planes too).
  const std::vector<uint8_t> untouched(96, kUntouched);
  std::vector<uint8_t> q = untouched;
  LineCase full422 = c;
  full422.formatCode = 1;
  RasterConversionParams half = paramsOf(full422);
  half.scale = 2;
  half.frameLayout = 16;  // one picture at reduced size
  // Each class accepts the half-size description at init and must refuse when asked to write. They
  // share the raster q, which is compared once after the planar call too.
  for (RasterWriter* (*create)() : {createYcc8Writer, createYcc16Writer, createYcc10PackedWriter}) {
    std::unique_ptr<RasterWriter> w(create());
    ASSERT_EQ(w->init(half), 0);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), q.data(), 0, 2, &o), kConvPathUnsupported);
  }
  std::unique_ptr<RasterWriter> packedHalf(createYcc10PackedWriter());
  ASSERT_EQ(packedHalf->init(half), 0);
  // The luma store stands in for all three planes, since the call has to be refused before any
  // sample matters.
  EXPECT_EQ(packedHalf->writePlanarLines(in.luma.data(), in.luma.data(), in.luma.data(), q.data(), 0, 1, &o),
            kConvPathUnsupported);
  EXPECT_EQ(q, untouched);
  std::unique_ptr<RasterWriter> fromRgb(createYcc8FromRgbWriter());
  ASSERT_EQ(fromRgb->init(paramsOf(full422)), 0);
  // This class is initialised with a full-size 4:2:2 description, so the refusal comes from the
  // class not having this path and not from the scale or the sampling.
  EXPECT_EQ(fromRgb->writeLines8(in.luma.data(), in.chroma(), q.data(), 0, 2, &o), kConvNotOffered);
}

// Checks the return codes of a second-generation writer. All the calls share one raster, so the
// single comparison at the end covers each of them.
TEST(Lines8Writers, RefusalsWriteNothing) {
  LineCase c;
  const Lines8 in(c, 3);
  std::vector<uint8_t> raster(rasterBytesOf(c), kUntouched);
  const std::vector<uint8_t> untouched = raster;
  ConvertOptions o{};
  std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(4, false, 10));
  // Every argument is valid here, so the missing init is the only reason to refuse.
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvNotInitialised);
  ASSERT_EQ(w->init(paramsOf(c)), 0);
  EXPECT_EQ(w->writeLines8(nullptr, in.chroma(), raster.data(), 0, 4, &o), kConvNullBuffer);
  EXPECT_EQ(w->writeLines8(in.luma.data(), nullptr, raster.data(), 0, 4, &o), kConvNullBuffer);
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), nullptr, 0, 4, &o), kConvNullBuffer);
  // Zero lines is a success that writes nothing, not an error.
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 0, &o), kConvOk);
  LineCase other = c;
  // Format code 8 is neither of the two samplings the line path handles. Init still accepts it,
  // and the refusal comes with the call.
  other.formatCode = 8;
  std::unique_ptr<RasterWriter> w8(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(w8->init(paramsOf(other)), 0);
  EXPECT_EQ(w8->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvSamplingUnsupported);
  other.formatCode = 256;
  std::unique_ptr<RasterWriter> w420(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(w420->init(paramsOf(other)), 0);
  // For 4:2:0 the chroma scheme, phase and band edges come from the options, so a missing record
  // is refused like a null buffer.
  EXPECT_EQ(w420->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, nullptr), kConvNullBuffer);
  EXPECT_EQ(raster, untouched);
}

}  // namespace
}  // namespace kelzi
