/*
 * Checks the macroblock coder by coding blocks of coefficients into a row and reading that row
 * back with a separate parser. Data moves in a fixed order: a fixture builds code tables and
 * weights, measureMacroblock replaces the AC coefficients by weighted magnitudes in place, and
 * those values then go to countMacroblockBits and codeMacroblockRow. The round trip works out its
 * expected levels again from the untouched coefficients. Smaller tests pin the escape limits, the
 * header layout, the refusal of a row that is too long, and the histogram and bit costs used for
 * estimates.
 */
#include "encoder/macroblock_coder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/status_text.h"
#include "encoder/bit_cost_estimator.h"
#include "encoder/code_tables.h"
#include "synthetic_codes.h"

namespace kelzi {
namespace {

using test::parseCodedRow;
using test::ParsedRow;
using test::SyntheticCodes;

// Set-up runs in dependency order: the codes first, then the tables from their view, then the
// coding from the tables and both weight arrays. A test that overwrites luma or chroma calls
// setupMacroblockCoding again, so that the coding takes up the new weights.
struct Fixture {
  SyntheticCodes codes;
  EncoderCodeTables tables;
  MacroblockCoding coding;
  uint32_t luma[64], chroma[64];

  Fixture(unsigned depth, uint32_t chromaFormat, bool fieldBit) : codes(depth) {
    // This is EXPECT because gtest's ASSERT macros cannot be used in a constructor. A failure is
    // recorded, but construction goes on.
    EXPECT_TRUE(buildEncoderCodeTables(codes.view(), tables));
    // Reciprocals as the handle builds them, for weights 31..90.
    for (unsigned k = 0; k < 64; ++k) {
      const uint32_t wl = 31 + k % 20, wc = 32 + k;
      const unsigned s = depth == 10 ? 3 : 5;
      luma[k] = quantReciprocal(wl, s);
      chroma[k] = quantReciprocal(wc, s);
    }
    setupMacroblockCoding(coding, tables, luma, chroma, chromaFormat, fieldBit);
  }
};

// Random coefficients: a DC, decaying AC with some zeros, occasional huge values.
std::vector<int16_t> randomMacroblocks(std::mt19937& rng, unsigned count, unsigned blocks, int dcRange) {
  std::vector<int16_t> c(size_t{count} * blocks * 64);
  for (size_t b = 0; b < size_t{count} * blocks; ++b) {
    // The modulus 2 * dcRange + 1 makes both ends reachable: with dcRange 1024 the DC lies in
    // -1024..1024.
    c[b * 64] = static_cast<int16_t>(static_cast<int>(rng() % (2 * dcRange + 1)) - dcRange);
    for (unsigned p = 1; p < 64; ++p) {
      const int r = static_cast<int>(rng() % 1000);
      int v = 0;
      // The spread shrinks with the position: p = 1 gives -1001..1000, while p = 63 gives -16..16.
      if (r < 400) v = static_cast<int>(rng() % (2000 / p + 2)) - static_cast<int>(1000 / p + 1);
      // Draws 996 to 999 land here, and 999 is then overwritten by an int16_t extreme on the next
      // line, which exercises the clamp of magnitudes at 8191.
      if (r > 995) v = static_cast<int>(rng() % 16000) - 8000;
      if (r == 999) v = (rng() & 1) ? 32767 : -32768;
      c[b * 64 + p] = static_cast<int16_t>(v);
    }
  }
  return c;
}

// The coefficients as the coder reads them: weighed by the measurement.
std::vector<int16_t> weighed(const MacroblockCoding& coding, std::vector<int16_t> c) {
  // The vector is taken by value because the measurement writes into it, so the caller keeps its
  // raw coefficients for comparison. The predictors and the histogram are thrown away; only the
  // rewritten AC values matter here, as the DC values stay unchanged.
  const unsigned blocks = coding.layout.blocks;
  for (size_t m = 0; m < c.size() / (size_t{blocks} * 64); ++m) {
    DcPredictors p;
    uint16_t histogram[16];
    measureMacroblock(coding, coding.layout, c.data() + m * blocks * 64, p, histogram);
  }
  return c;
}

// Works on the magnitude and puts the sign back last, so levels round towards zero. With c = -260,
// w = 4096 and q = 0 the weighted magnitude is 4 * 260 * 4096 >> 16 = 65, giving -65; with q = 3
// it is 65 >> 3 = 8, giving -8, where shifting the signed value would give -9.
int32_t expectedLevel(int16_t c, int16_t w, unsigned q, uint32_t maxLevel) {
  int64_t a = c < 0 ? -int64_t{c} : c;
  if (a > 8191) a = 8191;
  int64_t m = ((4 * a * w) >> 16) >> q;
  if (m > maxLevel) m = maxLevel;
  return c < 0 ? -static_cast<int32_t>(m) : static_cast<int32_t>(m);
}

struct CoderCase {
  unsigned depth;
  uint32_t chromaFormat;
  bool fieldBit;
};

class CoderRoundTrip : public ::testing::TestWithParam<CoderCase> {};

// Codes random rows, parses them back with the independent row reader and
// checks every level, DC, header field, and that the exact count is the size.
TEST_P(CoderRoundTrip, ParsedRowsMatchQuantisedLevelsAndExactCounts) {
  const CoderCase cc = GetParam();
  Fixture f(cc.depth, cc.chromaFormat, cc.fieldBit);
  const unsigned blocks = f.coding.layout.blocks;
  const unsigned mbs = 9;
  // The seed is derived from the case, so each format gets its own data and a failure can be
  // repeated.
  std::mt19937 rng(cc.depth * 100 + cc.chromaFormat * 10 + cc.fieldBit);
  for (int trial = 0; trial < 20; ++trial) {
    const auto coefficients = randomMacroblocks(rng, mbs, blocks, cc.depth == 8 ? 1024 : 4096);
    const auto coded = weighed(f.coding, coefficients);
    std::vector<uint16_t> q(mbs);
    std::vector<uint8_t> colour(mbs), field(mbs), last(size_t{mbs} * blocks);
    uint64_t counted = 0;
    // Declared outside the macroblock loop because DC prediction runs on through the row. A new
    // trial starts with fresh predictors, as does the checking side below.
    DcPredictors dc;
    for (unsigned m = 0; m < mbs; ++m) {
      q[m] = static_cast<uint16_t>(rng() % (f.coding.maxQuantIndex + 1));
      colour[m] = rng() & 1;
      field[m] = rng() & 1;
      uint32_t bits[3];
      const int16_t* mb = coded.data() + size_t{m} * blocks * 64;
      // Counts a window of up to three neighbouring indices and picks the chosen one as bits[q -
      // lo]. At q = 0 the window is 0..1 and the slot is 0; at the highest index the window has
      // two entries and the slot is 1. The same call fills the last positions that the row coder
      // needs later.
      const unsigned lo = q[m] == 0 ? 0 : q[m] - 1;
      const unsigned hi = std::min<unsigned>(q[m] + 1, f.coding.maxQuantIndex);
      countMacroblockBits(f.coding, f.coding.layout, mb, lo, hi, bits, last.data() + size_t{m} * blocks);
      counted += bits[q[m] - lo] + macroblockDcBits(f.coding, f.coding.layout, mb, dc) + kMacroblockHeaderBits;
    }
    std::vector<uint8_t> out(64 * 1024 + 16, 0xA5);
    // Rounds the bit count up to whole 32-bit words: 32 bits need 4 bytes, 33 bits need 8. The
    // coder gets exactly this much room, and the 0xA5 byte just behind it shows whether it wrote
    // too far.
    const uint32_t rowBytes = static_cast<uint32_t>((counted + 31) / 32 * 4);
    RowCodingInput in;
    in.mbPerRow = mbs;
    in.coefficients = coded.data();
    in.quantIndex = q.data();
    in.lastNonzero = last.data();
    in.colourFlags = colour.data();
    in.fieldFlags = field.data();
    ASSERT_EQ(codeMacroblockRow(f.coding, in, out.data(), rowBytes), 0);
    EXPECT_EQ(out[rowBytes], 0xA5);

    const ParsedRow row = parseCodedRow(f.codes.raw(), out.data(), rowBytes, mbs, blocks, cc.fieldBit);
    ASSERT_EQ(row.error, "");
    EXPECT_EQ(row.bitsUsed, counted);
    EXPECT_TRUE(row.trailingZero);
    int32_t predictor[3] = {0, 0, 0};
    for (unsigned m = 0; m < mbs; ++m) {
      const auto& mb = row.macroblocks[m];
      EXPECT_EQ(mb.scaleField, (1u << q[m]) & (cc.fieldBit ? 0x3FF : 0x7FF));
      EXPECT_EQ(mb.fieldBit, cc.fieldBit && field[m]);
      EXPECT_EQ(mb.finalBit, cc.chromaFormat == 3 && !colour[m]);
      for (unsigned pos = 0; pos < blocks; ++pos) {
        // The parser returns blocks in the order they were coded, whereas the coefficients are
        // stored by block number, so codingOrder translates between the two.
        const unsigned b = f.coding.layout.codingOrder[pos];
        const int16_t* c = coefficients.data() + (size_t{m} * blocks + b) * 64;
        const int16_t* w = f.coding.weightsOf(b);
        int32_t& pred = predictor[f.coding.layout.predictor[b]];
        const int32_t maxDc = cc.depth == 8 ? 2047 : 8191;
        // The predictor moves by the clamped difference, not to the real DC, so later differences
        // build on what a reader would reconstruct. At 8 bits, going from -1024 to 1024 asks for
        // 2048, is held at 2047 and leaves the predictor at 1023.
        const int32_t d = std::clamp(int32_t{c[0]} - pred, -maxDc, maxDc);
        pred += d;
        EXPECT_EQ(mb.blocks[pos].dcDifference, d);
        for (unsigned p = 1; p < 64; ++p) {
          ASSERT_EQ(mb.blocks[pos].levels[p], expectedLevel(c[p], w[p], q[m], f.tables.maxLevel))
              << "mb " << m << " block " << b << " position " << p;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CoderRoundTrip,
                         ::testing::Values(CoderCase{10, 2, false}, CoderCase{8, 2, false}, CoderCase{8, 2, true},
                                           CoderCase{10, 1, false}, CoderCase{10, 3, false},
                                           CoderCase{8, 1, false}));

TEST(MacroblockCoder, EscapeBoundariesAndClamp) {
  Fixture f(10, 2, false);
  // Weight 32 at 10 bits: reciprocal 16384 → factor 4096, level = |c| / 4.
  for (unsigned k = 0; k < 64; ++k) f.luma[k] = f.chroma[k] = 16384;
  setupMacroblockCoding(f.coding, f.tables, f.luma, f.chroma, 2, false);
  std::vector<int16_t> c(8 * 64, 0);
  c[1] = 63 * 4;     // level 63: plain code
  c[2] = 64 * 4;     // level 64: escape, index 0, low part 64
  c[3] = -65 * 4;    // level 65: escape, index 1, low part 1
  c[5] = 8191;       // level 2047
  c[6] = 30000;      // beyond 8191: held at 8191
  // These positions are not counted but set to 63, the highest there is, so they serve as an upper
  // bound and the zero tail is still covered.
  uint8_t last[8] = {63, 63, 63, 63, 63, 63, 63, 63};
  uint16_t q = 0;
  std::vector<int16_t> coded = weighed(f.coding, c);
  RowCodingInput in;
  in.mbPerRow = 1;
  in.coefficients = coded.data();
  in.quantIndex = &q;
  in.lastNonzero = last;
  std::vector<uint8_t> out(256);
  ASSERT_EQ(codeMacroblockRow(f.coding, in, out.data(), 256), 0);
  const ParsedRow row = parseCodedRow(f.codes.raw(), out.data(), 256, 1, 8, false);
  ASSERT_EQ(row.error, "");
  const auto& levels = row.macroblocks[0].blocks[0].levels;
  EXPECT_EQ(levels[1], 63);
  EXPECT_EQ(levels[2], 64);
  EXPECT_EQ(levels[3], -65);
  EXPECT_EQ(levels[4], 0);
  EXPECT_EQ(levels[5], 2047);
  EXPECT_EQ(levels[6], 2047);

  // The largest codable level at 8 bits is 1024 (4-bit escape index).
  Fixture e(8, 2, false);
  for (unsigned k = 0; k < 64; ++k) e.luma[k] = 65536 * 2;  // factor 32767
  setupMacroblockCoding(e.coding, e.tables, e.luma, e.chroma, 2, false);
  std::fill(c.begin(), c.end(), 0);
  // The weighted magnitude is 4 * 4000 * 32767 >> 16 = 7999, far above the limit, so the level
  // must come back as 1024.
  c[1] = 4000;
  coded = weighed(e.coding, c);
  // The assignment to coded may have moved its storage, so the pointer is set again. The index and
  // last positions from the first half still apply.
  in.coefficients = coded.data();
  ASSERT_EQ(codeMacroblockRow(e.coding, in, out.data(), 256), 0);
  const ParsedRow clamped = parseCodedRow(e.codes.raw(), out.data(), 256, 1, 8, false);
  ASSERT_EQ(clamped.error, "");
  EXPECT_EQ(clamped.macroblocks[0].blocks[0].levels[1], 1024);
}

TEST(MacroblockCoder, HeaderScaleFieldAndIndexCap) {
  Fixture plain(8, 2, false), field(8, 2, true);
  EXPECT_EQ(plain.coding.maxQuantIndex, 10u);
  EXPECT_EQ(field.coding.maxQuantIndex, 9u);
  // The scale field is a single set bit, placed one bit up: index 0 gives 1 << 1 = 0x002, and
  // index 10 gives 0x800, with the final bit making 0x801. With a field bit, index 9 gives 0x400
  // and the flag adds 0x800, making 0xC00. Index 10 would need that same bit, hence the lower cap
  // of 9.
  EXPECT_EQ(macroblockHeader(plain.coding, 0, false, false), 0x002u);
  EXPECT_EQ(macroblockHeader(plain.coding, 10, true, true), 0x801u);
  EXPECT_EQ(macroblockHeader(field.coding, 9, true, false), 0xC00u);
  EXPECT_EQ(macroblockHeader(field.coding, 0, false, false), 0x002u);
}

TEST(MacroblockCoder, RowThatDoesNotFitIsRefusedWithoutWritingOutside) {
  Fixture f(10, 2, false);
  std::mt19937 rng(3);
  const auto c = weighed(f.coding, randomMacroblocks(rng, 4, 8, 4096));
  std::vector<uint16_t> q(4, 0);
  std::vector<uint8_t> last(32, 63);
  RowCodingInput in;
  in.mbPerRow = 4;
  in.coefficients = c.data();
  in.quantIndex = q.data();
  in.lastNonzero = last.data();
  std::vector<uint8_t> out(64 + 8, 0x5A);
  // The coder is given 64 bytes starting at offset 4 of a 72-byte buffer, which leaves four guard
  // bytes on either side. What the refused row leaves inside its own 64 bytes is not checked.
  EXPECT_EQ(codeMacroblockRow(f.coding, in, out.data() + 4, 64), CodecEncodeBufferOverflow);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0x5A);
  for (int i = 68; i < 72; ++i) EXPECT_EQ(out[i], 0x5A);
}

TEST(MacroblockCoder, FlatMacroblockCostsDcAndEndOfBlockOnly) {
  Fixture f(10, 2, false);
  std::vector<int16_t> c(8 * 64, 0);
  for (int b = 0; b < 8; ++b) c[b * 64] = 100;
  uint8_t last[8];
  uint32_t bits[2];
  // The coefficients can skip the weighing step here, since zero AC values stay zero under any
  // weight. Indices 0 and 1 must therefore cost the same, and the last nonzero position is 0 in
  // each block.
  countMacroblockBits(f.coding, f.coding.layout, c.data(), 0, 1, bits, last);
  EXPECT_EQ(bits[0], 8u * 2);  // eight 2-bit end-of-block codes
  EXPECT_EQ(bits[1], 8u * 2);
  for (uint8_t l : last) EXPECT_EQ(l, 0);
  uint16_t histogram[16], dcBits, bitCost[16];
  BitCostModel model;
  model.build(f.tables);
  estimateMacroblockRow(f.coding, f.coding.layout, model, c.data(), 1, histogram, &dcBits, bitCost);
  // DC differences 100 (class 7), 0, 100, 100, 0, 0, 0 and 100 ... in component order.
  DcPredictors p;
  EXPECT_EQ(dcBits, macroblockDcBits(f.coding, f.coding.layout, c.data(), p));
  // With no AC magnitudes there is nothing for a coarser index to save, so the 16 estimates agree:
  // the DC bits plus eight end-of-block codes of 2 bits.
  for (int w = 0; w < 16; ++w) {
    EXPECT_EQ(histogram[w], 0);
    EXPECT_EQ(bitCost[w], dcBits + 16) << w;
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// The histogram counts, per threshold 0, 1, 2, 4, ..., 4096, the AC
// magnitudes above it.
TEST(BitCostMeasurement, HistogramMatchesItsDefinition) {
  Fixture f(10, 2, false);
  std::mt19937 rng(21);
  const uint32_t thresholds[14] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
  for (int trial = 0; trial < 30; ++trial) {
    const auto c = randomMacroblocks(rng, 1, 8, 4096);
    // The measurement overwrites its input, so a copy is measured and c stays as the reference for
    // both the counts and the signed magnitudes.
    auto coded = c;
    uint16_t histogram[16];
    DcPredictors p;
    measureMacroblock(f.coding, f.coding.layout, coded.data(), p, histogram);
    // Entry t counts magnitudes strictly above its threshold, so one coefficient adds to several
    // entries. Position 0 is left out because the DC is not part of the histogram.
    for (unsigned t = 0; t < 14; ++t) {
      unsigned expected = 0;
      for (unsigned b = 0; b < 8; ++b) {
        for (unsigned k = 1; k < 64; ++k) {
          if (weightedMagnitude(c[b * 64 + k], f.coding.weightsOf(b)[k]) > thresholds[t]) ++expected;
        }
      }
      ASSERT_EQ(histogram[t], expected) << "threshold " << t;
    }
    // These two entries have no threshold, yet they must be written as zero because the array
    // starts uninitialised.
    EXPECT_EQ(histogram[14], 0);
    EXPECT_EQ(histogram[15], 0);
    // The AC coefficients are left as signed weighted magnitudes, the DC as it was.
    for (unsigned b = 0; b < 8; ++b) {
      EXPECT_EQ(coded[b * 64], c[b * 64]);
      for (unsigned k = 1; k < 64; ++k) {
        const int32_t m = static_cast<int32_t>(weightedMagnitude(c[b * 64 + k], f.coding.weightsOf(b)[k]));
        ASSERT_EQ(coded[b * 64 + k], c[b * 64 + k] < 0 ? -m : m) << "block " << b << " position " << k;
      }
    }
  }
  // A single coefficient of weighted magnitude 3 counts for thresholds 0, 1 and 2.
  std::vector<int16_t> one(8 * 64, 0);
  for (unsigned k = 0; k < 64; ++k) f.luma[k] = 16384 * 4;  // factor 16384: m = |c|
  setupMacroblockCoding(f.coding, f.tables, f.luma, f.chroma, 2, false);
  one[5] = 3;
  uint16_t histogram[16];
  DcPredictors p;
  measureMacroblock(f.coding, f.coding.layout, one.data(), p, histogram);
  EXPECT_EQ(std::vector<uint16_t>(histogram, histogram + 5), (std::vector<uint16_t>{1, 1, 1, 0, 0}));
}

}  // namespace
}  // namespace kelzi
