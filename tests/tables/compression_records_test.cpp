/*
 * Checks the coding tables held for each accepted compression ID: weights, variable-length codes,
 * the lookup tables built from them, and scalar fields. The helpers unpack stored codewords into a
 * common form, from which the tests prove that each set is complete and prefix-free and then
 * compare every lookup window with an expectation worked out separately. Other tests pin literal
 * entries, count how many distinct tables the records share, and compare scalars with the
 * catalogue. The window tests rely on completeness, so when several fail, look at the completeness
 * test first.
 */
#include "tables/compression_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/codeword_tables.h"
#include "tables/compression_id_catalogue.h"

namespace kelzi {
namespace {

// Returns a reference, so a missing ID throws instead of handing back null; the test framework
// reports the exception as a failure of the running test.
const CompressionIdRecord& record(uint32_t id) {
  const CompressionIdRecord* r = findCompressionRecord(id);
  if (!r) throw std::runtime_error("no record " + std::to_string(id));
  return *r;
}

// Taking arrays by reference keeps their length in the type: `sizeof a` covers the whole table,
// and tables of different lengths don't compile.
template <typename T, size_t N>
bool same(const T (&a)[N], const T (&b)[N]) {
  return std::memcmp(a, b, sizeof a) == 0;
}

// A code of a set: its bits, its length and what the lookup entry should say.
struct Code {
  // The bits are right-aligned, with the first transmitted bit highest. For run and DC codes the
  // level field carries the run or the class, and flags stay 0.
  uint32_t bits;
  unsigned length;
  uint32_t level;
  uint32_t flags;
};

// Unpacks the 257 AC codes, stored as bits above an 8-bit length. Index 0 is the end of block,
// marked by level 64 and flag 0x80. The rest are four groups of 64 levels, told apart by 0x40 for
// the upper half of a table and 0x20 for the level-run table. A length of at most 16 stays below
// the lowest flag, so the fields of an entry can't overlap.
std::vector<Code> acCodes(const CompressionIdRecord& r) {
  std::vector<Code> codes;
  auto add = [&](uint32_t stored, uint32_t level, uint32_t flags) {
    codes.push_back({stored >> 8, stored & 0xFF, level, flags});
  };
  add(r.levelCodes[0], 64, 0x80);
  for (uint32_t k = 1; k <= 64; ++k) {
    add(r.levelCodes[k], k, 0);
    add(r.levelCodes[64 + k], k, 0x40);
    add(r.levelRunCodes[k - 1], k, 0x20);
    // Level-run codes start at index 0 for level 1, unlike the level codes, so the upper half
    // begins at 64: 63 + 1.
    add(r.levelRunCodes[63 + k], k, 0x60);
  }
  return codes;
}

// Run codes keep their length in the low 4 bits, which is enough for the longest, 10. Index 0 is
// not a code and is left out.
std::vector<Code> runCodes(const CompressionIdRecord& r) {
  std::vector<Code> codes;
  for (uint32_t run = 1; run <= 62; ++run) codes.push_back({uint32_t{r.runCodes[run]} >> 4, r.runCodes[run] & 15u, run, 0});
  return codes;
}

std::vector<Code> dcCodes(const CompressionIdRecord& r) {
  std::vector<Code> codes;
  // Ten-bit records have 14 DC classes and the others 12; the spare slots hold 0 and must not be
  // read as codes, because a length of 0 is invalid.
  const uint32_t classes = r.bitDepth == 10 ? 14 : 12;
  for (uint32_t c = 0; c < classes; ++c) codes.push_back({uint32_t{r.dcCodes[c]} >> 8, r.dcCodes[c] & 0xFFu, c, 0});
  return codes;
}

// Complete (the code space is filled exactly) and prefix-free, within `maxLength`.
void expectCompletePrefixCode(const std::vector<Code>& codes, unsigned maxLength, const std::string& what) {
  uint64_t space = 0;
  for (const Code& c : codes) {
    ASSERT_GE(c.length, 1u) << what;
    ASSERT_LE(c.length, maxLength) << what;
    // A code of length n owns 2^(maxLength - n) windows. Among the run codes of 1235, with a limit
    // of 10, "0" owns 512, "100" owns 128 and "1010" owns 64; a complete set adds up to exactly
    // 1024.
    space += uint64_t{1} << (maxLength - c.length);
  }
  EXPECT_EQ(space, uint64_t{1} << maxLength) << what << ": not complete";
  for (size_t i = 0; i < codes.size(); ++i) {
    for (size_t j = 0; j < codes.size(); ++j) {
      // Only a code that is no longer than the other can be its prefix, which also keeps the shift
      // below from going negative. Equal lengths are still compared, so duplicates are caught.
      if (i == j || codes[i].length > codes[j].length) continue;
      EXPECT_NE(codes[j].bits >> (codes[j].length - codes[i].length), codes[i].bits)
          << what << ": code " << i << " prefixes code " << j;
    }
  }
}

// For every w-bit window, the index of the code that prefixes it (filled
// directly, without the library's lookup builder).
std::vector<int> windowOwners(const std::vector<Code>& codes, unsigned width) {
  std::vector<int> owner(size_t{1} << width, -1);
  for (size_t i = 0; i < codes.size(); ++i) {
    // Left-aligning the code gives its first window. "100" in a 10-bit window starts at 4 << 7 =
    // 512 and owns 512 to 639. Windows that no code owns stay -1; a complete set leaves none.
    const uint32_t first = codes[i].bits << (width - codes[i].length);
    for (uint32_t k = 0; k < (1u << (width - codes[i].length)); ++k) owner[first + k] = static_cast<int>(i);
  }
  return owner;
}

TEST(CompressionRecords, OneRecordPerAcceptedId) {
  ASSERT_EQ(compressionRecords().size(), kCompressionRecordCount);
  std::set<uint32_t> ids;
  for (const CompressionIdRecord& r : compressionRecords()) ids.insert(r.compressionId);
  EXPECT_EQ(ids, std::set<uint32_t>(AcceptedCompressionIds.begin(), AcceptedCompressionIds.end()));
  for (uint32_t id : AcceptedCompressionIds) {
    ASSERT_NE(findCompressionRecord(id), nullptr) << id;
    EXPECT_EQ(findCompressionRecord(id)->compressionId, id);
    EXPECT_TRUE(isAcceptedCompressionId(id));
  }
  // 1254 and 1257 are in the catalogue yet have no record here, so being a known ID doesn't imply
  // being accepted.
  for (uint32_t id : {1254u, 1257u, 1236u, 1275u, 0u, 0x10000u + 1235u}) {
    EXPECT_EQ(findCompressionRecord(id), nullptr) << id;
    EXPECT_FALSE(isAcceptedCompressionId(id)) << id;
  }
}

TEST(CompressionRecords, CodeSetsAreCompleteAndPrefixFree) {
  for (const CompressionIdRecord& r : compressionRecords()) {
    const std::string id = std::to_string(r.compressionId);
    expectCompletePrefixCode(acCodes(r), 16, "AC " + id);
    EXPECT_EQ(r.runCodes[0], 0);
    expectCompletePrefixCode(runCodes(r), 10, "run " + id);
    // Records with 12 classes must leave slots 12 and 13 at zero.
    for (uint32_t c = r.bitDepth == 10 ? 14 : 12; c < 14; ++c) EXPECT_EQ(r.dcCodes[c], 0) << id;
    expectCompletePrefixCode(dcCodes(r), r.dcDecodeBits, "DC " + id);
  }
}

// Every 16-bit window resolves, through short/medium/long, to the entry of the
// code that prefixes it; likewise every run and DC window.
TEST(CompressionRecords, EveryWindowResolvesToItsCode) {
  for (const CompressionIdRecord& r : compressionRecords()) {
    const std::vector<Code> codes = acCodes(r);
    const std::vector<int> owner = windowOwners(codes, 16);
    for (uint32_t w = 0; w < 65536; ++w) {
      const Code& c = codes[static_cast<size_t>(owner[w])];
      const uint16_t entry = acLookupEntry(r, w);
      // An entry packs the level from bit 9, then flags, then length. For 1235, window 0xB000
      // begins with 1011, the end of block, so the entry is 64 << 9 | 0x80 | 4 = 0x8084.
      ASSERT_EQ(entry, (c.level << 9) | c.flags | c.length) << r.compressionId << " window " << w;
    }

    const std::vector<Code> runs = runCodes(r);
    const std::vector<int> runOwner = windowOwners(runs, 10);
    for (uint32_t w = 0; w < 1024; ++w) {
      const Code& c = runs[static_cast<size_t>(runOwner[w])];
      // Run entries keep the run in the high byte: run 2 of 1235, coded "100", gives 0x203.
      ASSERT_EQ(r.runDecode[w], (c.level << 8) | c.length) << r.compressionId << " run window " << w;
    }

    const std::vector<Code> dc = dcCodes(r);
    const std::vector<int> dcOwner = windowOwners(dc, r.dcDecodeBits);
    for (uint32_t w = 0; w < 128; ++w) {
      // The table has room for 7-bit windows. With 6 decode bits, entries 64 to 127 are out of
      // reach and hold 0xFF, which no real entry equals: the largest is class 13 with length 7,
      // 0xD7.
      if (w >= (1u << r.dcDecodeBits)) {
        ASSERT_EQ(r.dcDecode[w], 0xFF) << r.compressionId << " beyond the DC window " << w;
        continue;
      }
      const Code& c = dc[static_cast<size_t>(dcOwner[w])];
      ASSERT_EQ(r.dcDecode[w], (c.level << 4) | c.length) << r.compressionId << " DC window " << w;
    }
  }
}

// The limits the lookups derive equal those printed with the set, and the
// short table is written exactly up to its limit.
TEST(CompressionRecords, DerivedLimitsEqualPrinted) {
  for (const CompressionIdRecord& r : compressionRecords()) {
    const AcCodeSet* set = nullptr;
    // A record doesn't say which printed set it came from, so the set is found by comparing level
    // codes.
    for (size_t i = 0; i < codewordTables().acCount; ++i) {
      if (same(codewordTables().ac[i].levelCodes, r.levelCodes)) set = &codewordTables().ac[i];
    }
    ASSERT_NE(set, nullptr) << r.compressionId;
    EXPECT_EQ(r.acShortLimit, set->printedShortLimit) << r.compressionId;
    EXPECT_EQ(r.acMediumLimit, set->printedMediumLimit) << r.compressionId;
    // The short table is indexed by the top 8 bits of a window. Entries above the limit keep
    // 0xFFFF, marking windows that need a longer lookup.
    for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(r.acDecodeShort[i] != 0xFFFF, i <= r.acShortLimit) << i;
    EXPECT_GE(r.acShortLimit, 245);
    EXPECT_LE(r.acShortLimit, 248);
    EXPECT_GE(r.acMediumLimit, 4066);
    EXPECT_LE(r.acMediumLimit, 4073);
  }
}

// Packs a code written as a bit string in the stored form, with the length below the bits. "1011"
// with shift 8 gives 0xB04, and "100" with shift 4 gives 0x43.
uint32_t code(const char* bits, unsigned shift) {
  uint32_t c = 0;
  unsigned n = 0;
  for (; bits[n]; ++n) c = (c << 1) | static_cast<uint32_t>(bits[n] - '0');
  return (c << shift) | n;
}

// Pins literal values, since the structural tests would also pass with a wrong but consistent
// table. First and last rows of the matrices are checked, and codes at both ends of each group.
TEST(CompressionRecords, TellingEntriesOf1235) {
  const CompressionIdRecord& r = record(1235);
  const uint32_t lumaFirst[] = {32, 32, 32, 32, 33, 35, 38, 39};
  const uint32_t lumaLast[] = {41, 42, 41, 44, 50, 53, 60, 60};
  const uint32_t chromaFirst[] = {32, 32, 33, 34, 39, 41, 54, 59};
  const uint32_t chromaLast[] = {74, 84, 75, 78, 90, 85, 73, 73};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(r.lumaWeights[i], lumaFirst[i]);
    EXPECT_EQ(r.lumaWeights[56 + i], lumaLast[i]);
    EXPECT_EQ(r.chromaWeights[i], chromaFirst[i]);
    EXPECT_EQ(r.chromaWeights[56 + i], chromaLast[i]);
  }
  // These are the row-by-row positions of the first ten zigzag steps. Reading the weights through
  // them shows that the matrix is stored by rows and not in scan order: step 9 is position 24,
  // weight 31.
  const int zigzag[] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24};
  const uint32_t zigzagLuma[] = {32, 32, 32, 32, 33, 32, 32, 32, 32, 31};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.lumaWeights[zigzag[i]], zigzagLuma[i]) << i;

  EXPECT_EQ(r.levelCodes[0], code("1011", 8));
  EXPECT_EQ(r.levelCodes[1], code("00", 8));
  EXPECT_EQ(r.levelCodes[2], code("100", 8));
  EXPECT_EQ(r.levelCodes[3], code("1010", 8));
  EXPECT_EQ(r.levelCodes[64], code("11111110111100", 8));
  EXPECT_EQ(r.levelCodes[65], code("1111111011001", 8));
  EXPECT_EQ(r.levelCodes[128], code("1111111110011111", 8));
  EXPECT_EQ(r.levelRunCodes[0], code("01", 8));
  EXPECT_EQ(r.levelRunCodes[1], code("11010", 8));
  EXPECT_EQ(r.levelRunCodes[127], code("1111111111111111", 8));
  EXPECT_EQ(r.runCodes[1], code("0", 4));
  EXPECT_EQ(r.runCodes[2], code("100", 4));
  EXPECT_EQ(r.runCodes[3], code("1010", 4));
  EXPECT_EQ(r.runCodes[62], code("1111111111", 4));

  const char* dc10[] = {"1010", "111110", "1011", "1100", "1101", "000", "001",
                        "010", "011", "100", "1110", "11110", "1111110", "1111111"};
  for (int c = 0; c < 14; ++c) EXPECT_EQ(r.dcCodes[c], code(dc10[c], 8)) << c;
  const char* dc8[] = {"000", "1100", "1101", "001", "010", "011", "100", "101", "1110", "11110", "111110", "111111"};
  for (int c = 0; c < 12; ++c) EXPECT_EQ(record(1237).dcCodes[c], code(dc8[c], 8)) << c;

  // The end-of-block entry: length + 0x80 in the low byte, 0x80 in the high byte.
  EXPECT_EQ(r.acDecodeShort[0xB0], 0x8084);
  EXPECT_EQ(record(1237).levelCodes[0] & 0xFF, 3u);  // 1237's end of block is 3 bits
  for (const CompressionIdRecord& any : compressionRecords()) {
    EXPECT_EQ(any.lumaWeights[0], 32u) << any.compressionId;
    EXPECT_EQ(any.chromaWeights[0], 32u) << any.compressionId;
  }
}

// The records share tables as their columns say: six AC sets, four run sets,
// two DC sets, ten luma and eleven chroma matrices in all.
TEST(CompressionRecords, SharingPattern) {
  // Sharing means equal contents, not equal addresses. The lookups and limits are compared along
  // with the codes, so a record with the right codes but foreign lookups fails.
  auto acSame = [](const CompressionIdRecord& a, const CompressionIdRecord& b) {
    return same(a.levelCodes, b.levelCodes) && same(a.levelRunCodes, b.levelRunCodes) &&
           same(a.acDecodeShort, b.acDecodeShort) && same(a.acDecodeMedium, b.acDecodeMedium) &&
           same(a.acDecodeLong, b.acDecodeLong) && a.acShortLimit == b.acShortLimit &&
           a.acMediumLimit == b.acMediumLimit;
  };
  auto runSame = [](const CompressionIdRecord& a, const CompressionIdRecord& b) {
    return same(a.runCodes, b.runCodes) && same(a.runDecode, b.runDecode);
  };
  auto dcSame = [](const CompressionIdRecord& a, const CompressionIdRecord& b) {
    return same(a.dcCodes, b.dcCodes) && same(a.dcDecode, b.dcDecode) && a.dcDecodeBits == b.dcDecodeBits;
  };
  // The field-coded IDs reuse the entropy codes of their progressive partners but carry weights of
  // their own.
  for (auto [field, base] : {std::pair{1241u, 1235u}, std::pair{1243u, 1238u}}) {
    const CompressionIdRecord& a = record(field);
    const CompressionIdRecord& b = record(base);
    EXPECT_TRUE(acSame(a, b) && runSame(a, b) && dcSame(a, b)) << field;
    EXPECT_FALSE(same(a.lumaWeights, b.lumaWeights)) << field;
    EXPECT_FALSE(same(a.chromaWeights, b.chromaWeights)) << field;
  }
  for (uint32_t id : {1256u, 1270u}) {
    EXPECT_TRUE(same(record(id).lumaWeights, record(1235).lumaWeights)) << id;
    EXPECT_FALSE(same(record(id).chromaWeights, record(1235).chromaWeights)) << id;
    EXPECT_TRUE(same(record(id).chromaWeights, record(1256).chromaWeights)) << id;
  }
  EXPECT_TRUE(runSame(record(1250), record(1252)));
  EXPECT_TRUE(dcSame(record(1250), record(1235)));
  EXPECT_FALSE(acSame(record(1250), record(1252)));
  EXPECT_TRUE(runSame(record(1251), record(1252)));
  EXPECT_TRUE(dcSame(record(1251), record(1237)));

  std::set<std::vector<uint8_t>> ac, run, dc, luma, chroma;
  // The generic reference keeps the array type, so `sizeof a` is the whole table. Its bytes become
  // a set key, and the size of each set counts the distinct tables.
  auto bytes = [](const auto& a) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&a);
    return std::vector<uint8_t>(p, p + sizeof a);
  };
  for (const CompressionIdRecord& r : compressionRecords()) {
    ac.insert(bytes(r.levelCodes));
    run.insert(bytes(r.runCodes));
    dc.insert(bytes(r.dcCodes));
    luma.insert(bytes(r.lumaWeights));
    chroma.insert(bytes(r.chromaWeights));
    // The DC tables follow the bit depth.
    EXPECT_TRUE(dcSame(r, record(r.bitDepth == 10 ? 1235 : 1237))) << r.compressionId;
    EXPECT_EQ(r.dcDecodeBits, r.bitDepth == 10 ? 7 : 6) << r.compressionId;
  }
  EXPECT_EQ(ac.size(), 6u);
  EXPECT_EQ(run.size(), 4u);
  EXPECT_EQ(dc.size(), 2u);
  EXPECT_EQ(luma.size(), 10u);
  EXPECT_EQ(chroma.size(), 11u);
}

TEST(CompressionRecords, ScalarFieldsAgreeWithTheCatalogue) {
  for (const CompressionIdRecord& r : compressionRecords()) {
    const uint32_t id = r.compressionId;
    const CompressionIdInfo* row = findCompressionIdInfo(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(r.frameBytes, row->frameBytes) << id;
    EXPECT_EQ(r.codedWidth, row->codedWidth) << id;
    // The record counts the lines of the whole frame, the catalogue those of one field: 1241 to
    // 1244 have two fields to add up.
    EXPECT_EQ(r.codedLines, row->fieldCount * row->linesPerField) << id;
    const bool ri = isResolutionIndependentId(id);
    EXPECT_EQ(r.fixedRaster, ri ? 0 : 1) << id;
    // Resolution independent IDs are settled first, so `id >= 1258` only reaches 1258 to 1260
    // here.
    EXPECT_EQ(r.headerVersion, ri ? 3 : (id == 1244 || id == 1256 || id >= 1258) ? 2 : 1) << id;
    EXPECT_EQ(r.codingBitBudget == 0, ri) << id;
    EXPECT_EQ(r.fieldsInOnePicture, (id >= 1258 && id <= 1260) ? 1 : 0) << id;
    EXPECT_EQ(r.reservedByte, 0) << id;
    EXPECT_EQ(r.interlaced, row->fieldCount == 2 ? 1u : 0u) << id;
    // Only the four field-coded IDs code two pictures; 1260 is interlaced yet one picture.
    EXPECT_EQ(r.frameCoded, (id >= 1241 && id <= 1244) ? 0u : 1u) << id;
  }
  EXPECT_EQ(record(1260).interlaced, 1u);
  EXPECT_EQ(record(1256).chromaSampling, 3u);
  EXPECT_EQ(record(1270).chromaSampling, 3u);
  EXPECT_EQ(record(1271).chromaSampling, 2u);
}

// The catalogue gives resolution independent IDs a frame size of 0, so this table supplies a size
// for a reference raster. It has 120 x 68 = 8160 macroblocks: 1920 / 16 is 120, and 1080 / 16 is
// 67.5, rounded up to 68.
TEST(CompressionRecords, ReferenceFrameSizes) {
  ASSERT_NE(findRiFrameSize(1271), nullptr);
  EXPECT_EQ(findRiFrameSize(1271)->referenceFrameBytes, findRiFrameSize(1272)->referenceFrameBytes);
  EXPECT_EQ(findRiFrameSize(1274)->referenceFrameBytes, record(1253).frameBytes);
  EXPECT_EQ(findRiFrameSize(1270)->referenceFrameBytes, 1835008u);
  for (const RiFrameSize& row : RiFrameSizeTable) {
    EXPECT_EQ(row.referenceMacroblocks, 120u * 68u);
    EXPECT_TRUE(isResolutionIndependentId(row.compressionId));
  }
  EXPECT_EQ(findRiFrameSize(1235), nullptr);
  EXPECT_EQ(findRiFrameSize(1269), nullptr);
  EXPECT_EQ(findRiFrameSize(1275), nullptr);
}

}  // namespace
}  // namespace kelzi
