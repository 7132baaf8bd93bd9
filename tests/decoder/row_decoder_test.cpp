/*
 * Runs decodeMacroblockRow over rows written bit by bit in memory and checks its status,
 * coefficients and flags. The hand-made cases go through putHeader and putBlock into a BitWriter,
 * and decode() then runs the decoder over its own copy of the bytes with flat weights. The writer
 * has to emit fields in the order the decoder reads them: a 12-bit macroblock header, then for
 * each block a DC code, AC tokens and an end-of-block code. The round-trip tests keep their own DC
 * predictors and dequantisation formula, so a change to the decoder's arithmetic has to be matched
 * here.
 */
#include "decoder/row_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "decoder/decoder_frame_driver.h"
#include "support/coded_rows.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

using test::BitWriter;
using test::TestCodeSet;

// One token after a block's DC: an AC symbol with its sign, escape index and run.
struct Ac {
  // The first letter matters: a name starting with X takes escape bits after the sign. putBlock
  // writes a run code whenever run is not zero, whatever the name says, so a symbol that expects a
  // run and the run field have to agree.
  std::string symbol;
  bool negative = false;
  uint32_t escape = 0;
  unsigned run = 0;
};

// Writes each token as code, sign bit, escape index, then run code. With 10-bit codes the index
// takes 10 - 4 = 6 bits, so X64 with index 63 stands for 64 + 64 * 63 = 4096.
void putBlock(BitWriter& w, const TestCodeSet& codes, int32_t dc, const std::vector<Ac>& ac,
              bool eob = true) {
  test::putDc(w, codes, dc);
  for (const Ac& a : ac) {
    w.put(codes.acCode(a.symbol));
    w.put(a.negative ? 1 : 0, 1);
    if (a.symbol[0] == 'X') w.put(a.escape, codes.codedDepth - 4u);
    if (a.run) w.put(codes.runCode(a.run));
  }
  if (eob) w.put(codes.acCode("EOB"));
}

struct Decoded {
  int32_t status;
  std::vector<int16_t> coefficients;
  std::vector<uint8_t> fieldFlags, colourFlags;
};

// Decodes `bytes` from an exact-size heap copy, so any read past it is caught.
Decoded decode(RowCodeTables tables, const std::vector<uint8_t>& bytes, uint32_t chromaFormat,
               uint32_t mbs, unsigned shift, int16_t lumaWeight = 32, int16_t chromaWeight = 32,
               bool fieldBit = false) {
  int16_t luma[65], chroma[65];
  // Flat weights give the same result at each scan position, so the cases can be worked out by
  // hand. Entry 64 is an extra slot past the last coefficient, as in the scan table, and is set to
  // zero.
  for (int k = 0; k < 64; ++k) {
    luma[k] = lumaWeight;
    chroma[k] = chromaWeight;
  }
  luma[64] = chroma[64] = 0;
  RowDecodeSetup s;
  // The setup holds pointers to the tables parameter and the weight arrays, so these have to live
  // until decodeMacroblockRow returns. Taking the tables by value also lets a caller pass a
  // temporary.
  s.tables = &tables;
  s.chromaFormat = chromaFormat;
  s.quantShift = shift;
  s.fieldMacroblocks = fieldBit;
  s.lumaScanWeights = luma;
  s.chromaScanWeights = chroma;
  s.macroblocksPerRow = mbs;
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  BitReader reader(copy.get(), bytes.size());
  Decoded d;
  // The extra value at the end is a guard: a write just past the row changes it. Filling the
  // blocks with the same value also exposes elements the decoder did not clear, since they would
  // not read as zero.
  d.coefficients.assign(size_t{mbs} * blocksPerMacroblock(chromaFormat) * 64 + 1, 0x5A5A);
  // 9 is neither flag value, so a flag left unwritten shows up in the comparisons.
  d.fieldFlags.assign(mbs, 9);
  d.colourFlags.assign(mbs, 9);
  d.status = decodeMacroblockRow(s, reader, d.coefficients.data(), d.fieldFlags.data(),
                                 d.colourFlags.data());
  EXPECT_EQ(d.coefficients.back(), 0x5A5A) << "wrote past the row's blocks";
  d.coefficients.pop_back();
  return d;
}

// The last bit comes back as the colour flag in 4:4:4 only. Rows with field macroblocks divide the
// same 12 bits as 1 + 10 + 1, so their test writes its headers itself.
void putHeader(BitWriter& w, uint32_t scale, unsigned last = 0) {
  w.put(scale, 11);
  w.put(last, 1);
}

TEST(CoefficientScan, FollowsZigzagWithReversedFrequencyBits) {
  // Reverses a 3-bit index: 1 (001) becomes 4 (100). Scan position 1 is u = 1, v = 0 and gives
  // element 8 * 4 + 0 = 32; position 2 gives element 4 and position 3 element 2. These are the
  // keys in the expected maps further down.
  static const uint8_t rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Standard zigzag walk over (v, u).
  int v = 0, u = 0;
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(kRowScanElement[k], 8 * rev3[u] + rev3[v]) << "scan position " << k;
    if ((u + v) % 2 == 0) {
      if (u == 7) ++v;
      else if (v == 0) ++u;
      else { --v; ++u; }
    } else {
      // The v test has to come first: at the corner u = 0, v = 7 both conditions hold, and ++v
      // would leave the block.
      if (v == 7) ++u;
      else if (u == 0) ++v;
      else { ++v; --u; }
    }
  }
  // The extra entry repeats the last element, so a lookup one past the final position still names
  // an element inside the block.
  EXPECT_EQ(kRowScanElement[64], 63);
}

TEST(QuantShift, ByDepthIdAndFormat) {
  // Depth and format alone do not settle the shift: 1235 and 1271 are both passed as 10-bit format
  // 2, yet give 3 and 5.
  EXPECT_EQ(quantShiftFor(1237, 8, 2), 5u);
  EXPECT_EQ(quantShiftFor(1235, 10, 2), 3u);
  EXPECT_EQ(quantShiftFor(1256, 10, 3), 5u);
  EXPECT_EQ(quantShiftFor(1271, 10, 2), 5u);
}

// One block (the first luma block of a 4:2:2 macroblock) per case.
struct BlockCase {
  const char* name;
  uint32_t scale;
  unsigned shift;
  int16_t weight;
  std::vector<Ac> ac;
  bool eob;
  int32_t status;
  std::map<int, int16_t> expected;  // element -> value; every other AC element 0
};

TEST(RowDecoder, SingleBlockCases) {
  // A block has 63 AC positions, so a 64th level would land on position 64. Runs obey the same
  // limit: a run of 62 from position 1 reaches 63, but after one level it starts from 2 and
  // reaches 64.
  std::vector<Ac> full63(63, Ac{"L1"});
  std::vector<Ac> full64(64, Ac{"L1"});
  std::map<int, int16_t> all63;
  for (int k = 1; k < 64; ++k) all63[kRowScanElement[k]] = 1;
  // Magnitudes follow (level * w + w / 2 + bias) >> shift with w = scale * weight, and the sign is
  // applied afterwards. The bias is half of 1 << shift, or zero when w equals 1 << shift. At shift
  // 3 and w = 32, level 1 gives (32 + 16 + 4) >> 3 = 6; scale 2 with weight 33 gives w = 66 and
  // (66 + 33 + 16) >> 5 = 3.
  const std::vector<BlockCase> cases = {
      {"dc only", 1, 5, 32, {}, true, 0, {}},
      {"unit weight gives the level", 1, 5, 32, {{"L3"}}, true, 0, {{32, 3}}},
      {"bias added off unit weight", 1, 3, 32, {{"L1"}}, true, 0, {{32, 6}}},
      {"scale times weight", 2, 5, 33, {{"L1"}}, true, 0, {{32, 3}}},
      {"negative", 1, 5, 32, {{"L2", true}}, true, 0, {{32, -2}}},
      {"escape 64 with index 0", 1, 5, 32, {{"X64", false, 0}}, true, 0, {{32, 64}}},
      {"escape 1 with index 1 is 65", 1, 5, 32, {{"X1", false, 1}}, true, 0, {{32, 65}}},
      {"largest escape", 1, 5, 32, {{"X64", true, 63}}, true, 0, {{32, -4096}}},
      {"run skips positions", 1, 5, 32, {{"R1", false, 0, 3}, {"L2"}}, true, 0,
       {{kRowScanElement[4], 1}, {kRowScanElement[5], 2}}},
      {"medium and long codes", 1, 5, 32, {{"L10"}, {"L24", true}, {"L64"}}, true, 0,
       {{32, 10}, {4, -24}, {2, 64}}},
      {"run onto 63 then end", 1, 5, 32, {{"R1", false, 0, 62}}, true, 0, {{63, 1}}},
      {"run onto 64 fails", 1, 5, 32, {{"L1"}, {"R1", false, 0, 62}}, true, -5, {}},
      {"63 coefficients fit", 1, 5, 32, full63, true, 0, all63},
      {"a 64th coefficient fails", 1, 5, 32, full64, true, -5, {}},
      {"scale 0 clears every AC", 0, 5, 32, {{"L3"}, {"X64", false, 5}}, true, 0, {}},
  };
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  for (const BlockCase& c : cases) {
    BitWriter w;
    putHeader(w, c.scale);
    putBlock(w, codes, -300, c.ac, c.eob);
    // Seven more blocks with a zero DC difference complete the 4:2:2 macroblock; without them a
    // good first block would still end in a row that is too short.
    for (int b = 1; b < 8; ++b) putBlock(w, codes, 0, {});
    w.alignTo(4);
    Decoded d = decode(tables, w.bytes(), 2, 1, c.shift, c.weight, c.weight);
    ASSERT_EQ(d.status, c.status) << c.name;
    // A failed row is judged by its status alone; its coefficients are not compared.
    if (c.status != 0) continue;
    EXPECT_EQ(d.coefficients[0], -300) << c.name;
    for (int e = 1; e < 64; ++e) {
      auto it = c.expected.find(e);
      EXPECT_EQ(d.coefficients[e], it == c.expected.end() ? 0 : it->second)
          << c.name << " element " << e;
    }
  }
}

TEST(RowDecoder, UnknownCodesFail) {
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  struct Case {
    const char* name;
    std::string tail;
  };
  // The test set leaves these prefixes without a codeword.
  const std::vector<Case> cases = {{"short", "11000000"}, {"long", "1111111111111000"}};
  for (const Case& c : cases) {
    BitWriter w;
    putHeader(w, 1);
    test::putDc(w, codes, 1);
    w.put(c.tail);
    w.alignTo(8);
    EXPECT_EQ(decode(tables, w.bytes(), 2, 1, 5).status, -5) << c.name;
  }
  BitWriter w;  // a DC prefix without a class
  putHeader(w, 1);
  w.put("1111111");
  // Dropping the last DC class frees its prefix. The change is made on a copy, and new lookups are
  // built from it for this one call.
  TestCodeSet partial = codes;
  partial.dc.pop_back();
  EXPECT_EQ(decode(partial.build(), w.bytes(), 2, 1, 5).status, -5);
}

struct LayoutCase {
  uint32_t chromaFormat;
  std::vector<int16_t> dcByBufferBlock;  // of the second macroblock
};

// DC differences pos+1 at coding position pos in both macroblocks; the second
// macroblock shows the predictors running on across the row.
TEST(RowDecoder, CodingOrderAndDcPredictors) {
  // In 4:2:2 the coding positions 0 to 7 go to buffer blocks 0, 1, 4, 6, 2, 3, 5, 7. The luma
  // differences are therefore 1, 2, 5 and 6, which leave the predictor at 14 after the first
  // macroblock, and the second one yields 15, 17, 22 and 28. Block 4 gets 3 and block 5 gets 7, so
  // that predictor stands at 10 and then gives 13 and 20.
  const std::vector<LayoutCase> cases = {
      {2, {15, 17, 22, 28, 13, 20, 16, 24}},
      {1, {15, 17, 22, 28, 6, 8}},
      {3, {19, 21, 29, 33, 39, 45, 28, 36, 42, 52, 56, 68}},
  };
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  for (const LayoutCase& c : cases) {
    const unsigned blocks = blocksPerMacroblock(c.chromaFormat);
    BitWriter w;
    for (int m = 0; m < 2; ++m) {
      putHeader(w, 1, m == 1 ? 1 : 0);
      for (unsigned pos = 0; pos < blocks; ++pos) putBlock(w, codes, int32_t(pos) + 1, {});
    }
    Decoded d = decode(tables, w.bytes(), c.chromaFormat, 2, 5);
    ASSERT_EQ(d.status, 0);
    for (unsigned b = 0; b < blocks; ++b)
      EXPECT_EQ(d.coefficients[(blocks + b) * 64], c.dcByBufferBlock[b])
          << "format " << c.chromaFormat << " block " << b;
    EXPECT_EQ(d.colourFlags[0], 0);
    EXPECT_EQ(d.colourFlags[1], c.chromaFormat == 3 ? 1 : 0);
  }
}

TEST(RowDecoder, WeightsFollowTheBlockKind) {
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  BitWriter w;
  putHeader(w, 1);
  // The same token goes into each block, so coding order has no effect here and only the weight
  // chosen for luma or chroma can make the results differ.
  for (int pos = 0; pos < 8; ++pos) putBlock(w, codes, 0, {{"L1"}});
  Decoded d = decode(tables, w.bytes(), 2, 1, 5, 32, 64);
  ASSERT_EQ(d.status, 0);
  // luma level 1 at unit weight = 1; chroma (64 + 32 + 16) >> 5 = 3
  const int expected[8] = {1, 1, 1, 1, 3, 3, 3, 3};
  for (int b = 0; b < 8; ++b) EXPECT_EQ(d.coefficients[b * 64 + 32], expected[b]) << b;
}

TEST(RowDecoder, FieldBitAndTenBitScale) {
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  BitWriter w;
  // The two macroblocks differ in both fields, so a flag or scale carried over from the first to
  // the second would show.
  const uint32_t headers[2][2] = {{1, 2}, {0, 0}};  // field flag, 10-bit scale
  for (auto& h : headers) {
    w.put(h[0], 1);
    w.put(h[1], 10);
    w.put(1, 1);  // ignored outside 4:4:4
    for (int pos = 0; pos < 8; ++pos) putBlock(w, codes, 0, {{"L1"}});
  }
  Decoded d = decode(tables, w.bytes(), 2, 2, 5, 32, 32, true);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.fieldFlags[0], 1);
  EXPECT_EQ(d.fieldFlags[1], 0);
  EXPECT_EQ(d.colourFlags[0], 0);
  EXPECT_EQ(d.coefficients[32], 3);  // (64 + 32 + 16) >> 5
  EXPECT_EQ(d.coefficients[8 * 64 + 32], 0);  // scale field 0
}

// A reference coder for random rows: (position, level) lists coded with the
// test set, then decoded and compared coefficient by coefficient.
TEST(RowDecoder, RandomRowsRoundTrip) {
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  std::mt19937 rng(1234);
  // Magnitudes the test set can code, with and without a run before them.
  const int plain[] = {1, 2, 3, 10, 24, 64, 65, 128, 4096};
  const int withRun[] = {1, 2, 64, 128};
  const unsigned runs[] = {1, 2, 3};
  for (int trial = 0; trial < 50; ++trial) {
    const uint32_t mbs = 1 + rng() % 4;
    BitWriter w;
    std::vector<int16_t> expected(size_t{mbs} * 8 * 64, 0);
    static const int order[8] = {0, 1, 4, 6, 2, 3, 5, 7};
    // One predictor per component, starting at zero for each row and carried from macroblock to
    // macroblock.
    int32_t pred[3] = {0, 0, 0};
    for (uint32_t m = 0; m < mbs; ++m) {
      const uint32_t scale = 1u << (rng() % 3);
      putHeader(w, scale);
      for (int pos = 0; pos < 8; ++pos) {
        const int block = order[pos];
        const int p = block < 4 ? 0 : block < 6 ? 1 : 2;
        // A predictor takes at most four differences in each of up to four macroblocks, so it
        // stays within 16 * 1000 = 16000 and fits int16_t.
        const int32_t dc = int32_t(rng() % 2001) - 1000;
        pred[p] += dc;
        int16_t* out = &expected[(m * 8 + block) * 64];
        out[0] = static_cast<int16_t>(pred[p]);
        test::putDc(w, codes, dc);
        unsigned k = 1;
        while (rng() % 6 != 0) {
          unsigned run = rng() % 2 ? runs[rng() % 3] : 0;
          // k is the next free position. After position 63 has been filled k is 64, so this test
          // also ends a full block when no run is drawn.
          if (k + run > 63) break;
          int mag = run ? withRun[rng() % 4] : plain[rng() % 9];
          bool neg = rng() % 2;
          std::string sym;
          uint32_t idx = 0;
          if (mag < 64) {
            sym = std::string(run ? "R" : "L") + std::to_string(mag);
          } else {
            // An escape splits the magnitude into an index and a remainder from 1 to 64: 65
            // becomes index 1 with remainder 1, and 128 becomes index 1 with remainder 64.
            // Subtracting 1 first keeps multiples of 64 from leaving a remainder of 0, which has
            // no symbol.
            idx = uint32_t(mag - 1) / 64;
            sym = std::string(run ? "XR" : "X") + std::to_string(mag - 64 * int(idx));
          }
          w.put(codes.acCode(sym));
          w.put(neg, 1);
          if (mag >= 64) w.put(idx, 6);
          if (run) w.put(codes.runCode(run));
          k += run;
          // shift 3, weight 40: w = 40 * scale, never the unit weight 8
          const int64_t wq = 40 * int64_t(scale);
          const int64_t v = (mag * wq + wq / 2 + 4) >> 3;
          // The cast keeps the low 16 bits and the decoder has to wrap alike: magnitude 4096 at
          // scale 4 gives (655360 + 80 + 4) >> 3 = 81930, which is stored as 16394.
          out[kRowScanElement[k]] = static_cast<int16_t>(neg ? -v : v);
          ++k;
        }
        w.put(codes.acCode("EOB"));
      }
    }
    w.alignTo(4);
    Decoded d = decode(tables, w.bytes(), 2, mbs, 3, 40, 40);
    ASSERT_EQ(d.status, 0) << "trial " << trial;
    ASSERT_EQ(d.coefficients, expected) << "trial " << trial;
  }
}

// Random rows coded with each record's own codeword tables and decoded with
// its lookups: every level, escape, run and DC class the coder can emit.
TEST(RowDecoder, RecordTablesRoundTrip) {
  std::mt19937 rng(7);
  for (const CompressionIdRecord& record : compressionRecords()) {
    const RowCodeTables tables = rowCodeTables(record);
    const test::RecordCoder coder(record);
    const uint32_t format = record.chromaSampling;
    const unsigned blocks = blocksPerMacroblock(format);
    const unsigned shift = quantShiftFor(record.compressionId, record.bitDepth, format);
    int16_t luma[65], chroma[65];
    fillScanWeights(record.lumaWeights, luma);
    fillScanWeights(record.chromaWeights, chroma);
    const int maxDc = record.bitDepth == 10 ? 8191 : 2047;
    for (int trial = 0; trial < 10; ++trial) {
      const uint32_t mbs = 1 + rng() % 3;
      BitWriter w;
      std::vector<int16_t> expected(size_t{mbs} * blocks * 64, 0);
      std::vector<uint8_t> colour(mbs);
      int32_t pred[3] = {0, 0, 0};
      for (uint32_t m = 0; m < mbs; ++m) {
        // About two thirds of the scales are powers of two from 1 to 1024; the others range from 1
        // to 2047, the largest value 11 bits hold. Zero is left out because it would clear the AC
        // values and hide errors in them.
        const uint32_t q = rng() % 3 == 0 ? 1 + rng() % 2047 : 1u << (rng() % 11);
        colour[m] = format == 3 ? rng() % 2 : 0;
        w.put(q, 11);
        w.put(colour[m], 1);
        for (unsigned pos = 0; pos < blocks; ++pos) {
          static const int order422[8] = {0, 1, 4, 6, 2, 3, 5, 7};
          const int block = format == 2 ? order422[pos] : int(pos);
          // In 4:4:4 the twelve blocks run through the components in pairs, twice over: position 8
          // gives 8 % 6 / 2 = 1. The luma weights serve all three components there, since isChroma
          // is set for 4:2:2 only.
          const int p = format == 3 ? int(pos % 6) / 2 : (block < 4 ? 0 : block < 6 ? 1 : 2);
          const bool isChroma = format == 2 && block >= 4;
          // The target is drawn rather than the difference, which keeps the predictor within
          // maxDc. Two targets can still lie up to 2 * maxDc apart.
          int32_t target = int32_t(rng() % (2 * maxDc + 1)) - maxDc;
          int32_t d = target - pred[p];
          if (d > maxDc || d < -maxDc) {  // beyond the largest DC class
            d = 0;
            target = pred[p];
          }
          pred[p] = target;
          expected[(m * blocks + block) * 64] = static_cast<int16_t>(target);
          int16_t* out = &expected[(m * blocks + block) * 64];
          coder.putDc(w, d);
          unsigned k = 1;
          while (rng() % 5 != 0) {
            const unsigned run = rng() % 3 == 0 ? 1 + rng() % 62 : 0;
            if (k + run > 63) break;
            const uint32_t mag = rng() % 4 == 0 ? 1 + rng() % coder.largestMagnitude() : 1 + rng() % 70;
            const bool neg = rng() % 2;
            coder.putCoefficient(w, run, mag, neg);
            k += run;
            // The run has already been added to k, so this is the weight of the coefficient's own
            // scan position, not of the first one skipped.
            const int64_t wq = int64_t{isChroma ? chroma[k] : luma[k]} * q;
            int64_t v = mag * wq + wq / 2 + (wq == (int64_t{1} << shift) ? 0 : int64_t{1} << (shift - 1));
            v >>= shift;
            out[kRowScanElement[k]] = static_cast<int16_t>(static_cast<uint16_t>(neg ? -v : v));
            ++k;
          }
          coder.putEndOfBlock(w);
        }
      }
      w.alignTo(4);
      RowDecodeSetup setup;
      setup.tables = &tables;
      setup.chromaFormat = format;
      setup.quantShift = shift;
      setup.lumaScanWeights = luma;
      setup.chromaScanWeights = chroma;
      setup.macroblocksPerRow = mbs;
      BitReader reader(w.bytes().data(), w.bytes().size());
      std::vector<int16_t> got(expected.size());
      std::vector<uint8_t> flags(mbs), colourGot(mbs);
      ASSERT_EQ(decodeMacroblockRow(setup, reader, got.data(), flags.data(), colourGot.data()), 0)
          << record.compressionId << " trial " << trial;
      ASSERT_EQ(got, expected) << record.compressionId << " trial " << trial;
      EXPECT_EQ(colourGot, colour);
      EXPECT_LE(w.bitCount() - reader.position(), 31u) << "the row ends after its last code";
    }
  }
}

// Damaged rows: every truncation of a valid row, all-zero and all-ones data and
// random bytes return an error or decode, never reading outside their bytes.
TEST(RowDecoder, DamagedRowsStayInBounds) {
  TestCodeSet codes = test::tenBitTestCodes();
  RowCodeTables tables = codes.build();
  BitWriter w;
  for (int m = 0; m < 3; ++m) {
    putHeader(w, 4);
    for (int pos = 0; pos < 8; ++pos) putBlock(w, codes, 100 - 37 * pos, {{"L3"}, {"X64", true, 9, 0}});
  }
  // Counted from the bits written, so that each shorter length cuts into the last code. A cut that
  // removed padding alone would still decode.
  const uint64_t usedBytes = (w.bitCount() + 7) / 8;
  std::vector<uint8_t> row = w.bytes();
  ASSERT_EQ(decode(tables, row, 2, 3, 3).status, 0);
  for (size_t n = 0; n < usedBytes; ++n) {
    std::vector<uint8_t> cut(row.begin(), row.begin() + n);
    EXPECT_EQ(decode(tables, cut, 2, 3, 3).status, -5) << "truncated to " << n << " bytes";
  }
  EXPECT_EQ(decode(tables, std::vector<uint8_t>(64, 0x00), 2, 3, 3).status, -5);
  EXPECT_EQ(decode(tables, std::vector<uint8_t>(64, 0xFF), 2, 3, 3).status, -5);
  EXPECT_EQ(decode(tables, {}, 1, 2, 3).status, -5);
  std::mt19937 rng(99);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<uint8_t> junk(rng() % 200);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> flipped = row;
    flipped[rng() % usedBytes] ^= static_cast<uint8_t>(1u << (rng() % 8));
    // Damage need not cause an error, as a flipped sign bit still decodes, so both statuses are
    // accepted. Formats 1 and 3 also read the flipped row with 6 or 12 blocks per macroblock
    // instead of the 8 it was coded with.
    for (uint32_t format : {1u, 2u, 3u}) {
      int32_t s = decode(tables, junk, format, 1 + rng() % 5, 5).status;
      EXPECT_TRUE(s == 0 || s == -5);
      s = decode(tables, flipped, format, 3, 3).status;
      EXPECT_TRUE(s == 0 || s == -5);
    }
  }
}

}  // namespace
}  // namespace kelzi
