/*
 * Checks two row helpers by calling them directly on hand-built data: one bounds a BitReader to a
 * single row using the row offset table, the other puts a field-coded macroblock's samples back
 * into frame order. The job here only carries the table, the data and the row index, and is never
 * run.
 */
#include "decoder/band_row.h"

#include <gtest/gtest.h>

#include "common/picture_header.h"

#include <vector>

namespace kelzi {
namespace {

class NoJob final : public BandJob {
 public:
  int32_t run() override { return 0; }
};

TEST(BandRow, ReaderSpansTheRowOnly) {
  // Offsets 0, 8 (low bits set, ignored), 4 (before its predecessor), 40 (past the data).
  uint8_t table[16];
  storeBigEndian32(table, 0);
  storeBigEndian32(table + 4, 8 | 3);
  storeBigEndian32(table + 8, 4);
  storeBigEndian32(table + 12, 40);
  std::vector<uint8_t> data(32, 0xAB);
  NoJob job;
  job.sliceOffsets = table;
  job.frameData = data.data();
  job.frameDataBytes = data.size();
  job.rowCount = 4;
  struct Case {
    uint16_t row;
    bool ok;
    uint64_t bits;
  };
  // Row 1 starts at 8 and its successor's offset lies before it, so it runs to the end of the
  // data, 32 - 8 = 24 bytes. Row 2 starts at 4 and is cut at 32 too, since 40 is out of range.
  const Case cases[] = {{0, true, 64}, {1, true, 24 * 8}, {2, true, 28 * 8}, {3, false, 0}};
  for (const Case& c : cases) {
    job.rowIndex = c.row;
    BitReader reader;
    ASSERT_EQ(bandRowReader(job, reader), c.ok) << c.row;
    if (c.ok) {
      EXPECT_EQ(reader.bitsLeft(), c.bits) << c.row;
    }
  }
}

TEST(BandRow, FieldMacroblocksInterleaveTheirColumns) {
  // Two macroblocks; sample value = block * 100 + line * 10 + column / 4.
  std::vector<int16_t> s(2 * 8 * 64);
  for (int m = 0; m < 2; ++m)
    for (int b = 0; b < 8; ++b)
      for (int i = 0; i < 64; ++i) s[(m * 8 + b) * 64 + i] = int16_t(b * 100 + (i / 8) * 10 + (i % 8) / 4);
  std::vector<int16_t> original = s;
  const uint8_t flags[2] = {1, 0};
  restoreFieldMacroblocks(s.data(), flags, 2);
  const int columns[4][2] = {{0, 2}, {1, 3}, {4, 5}, {6, 7}};
  for (auto& c : columns) {
    for (int frameLine = 0; frameLine < 16; ++frameLine) {
      // frame line 2i = stored line i, 2i + 1 = stored line 8 + i
      const int stored = frameLine % 2 == 0 ? frameLine / 2 : 8 + frameLine / 2;
      const int srcBlock = stored < 8 ? c[0] : c[1];
      const int dstBlock = frameLine < 8 ? c[0] : c[1];
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s[dstBlock * 64 + (frameLine % 8) * 8 + x], original[srcBlock * 64 + (stored % 8) * 8 + x]);
    }
  }
  EXPECT_TRUE(std::equal(s.begin() + 512, s.end(), original.begin() + 512)) << "flag 0 is left alone";
}

}  // namespace
}  // namespace kelzi
