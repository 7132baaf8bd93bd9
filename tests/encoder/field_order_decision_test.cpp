/*
 * Checks when fieldReorderMacroblocks switches a macroblock to field order, and that the decoder's
 * restoreFieldMacroblocks undoes it. The choice compares differences between adjacent lines with
 * differences between lines of the same field, over part of the luma samples. The flags written by
 * the first call drive the second, so both have to see the same macroblocks in the same order.
 */
#include "encoder/field_order_decision.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "decoder/band_row.h"
#include "encoder/kernels/field_line_differences.h"

namespace kelzi {
namespace {

using Sample = std::function<int16_t(unsigned block, unsigned row, unsigned column)>;

// Fills eight blocks of 64 samples in buffer order. Blocks 0 to 3 are luma, with 2 and 3 below 0
// and 1; in chroma, 5 lies below 4 and 7 below 6.
std::vector<int16_t> macroblock(const Sample& s) {
  std::vector<int16_t> mb(512);
  for (unsigned b = 0; b < 8; ++b)
    for (unsigned r = 0; r < 8; ++r)
      for (unsigned c = 0; c < 8; ++c) mb[64 * b + 8 * r + c] = s(b, r, c);
  return mb;
}

TEST(FieldOrderDecision, ChoosesFieldOrderOnlyWhereLinesOfOneFieldAgree) {
  struct Case {
    const char* name;
    Sample sample;
    uint8_t flag;
  };
  const std::vector<Case> cases = {
      {"flat", [](unsigned, unsigned, unsigned) { return int16_t(300); }, 0},
      {"alternating lines", [](unsigned, unsigned r, unsigned) { return int16_t(r % 2 ? 100 : 0); }, 1},
      {"alternating only in columns 4..7",
       [](unsigned, unsigned r, unsigned c) { return int16_t(c >= 4 && r % 2 ? 100 : 0); }, 0},
      {"only row 7 differs: seen by the same-field sum alone",
       [](unsigned b, unsigned r, unsigned) { return int16_t(b < 4 && r == 7 ? 100 : 0); }, 0},
      {"vertical ramp", [](unsigned b, unsigned r, unsigned) { return int16_t((b >= 2 && b < 4 ? 8 : 0) + r); }, 0},
      {"alternating chroma only", [](unsigned b, unsigned r, unsigned) { return int16_t(b >= 4 && r % 2 ? 100 : 0); }, 0},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> mb = macroblock(c.sample);
    const std::vector<int16_t> before = mb;
    // Neither valid flag, so a call that wrote nothing would fail the comparison.
    uint8_t flag = 9;
    fieldReorderMacroblocks(mb.data(), 1, &flag);
    EXPECT_EQ(flag, c.flag) << c.name;
    if (!flag) {
      EXPECT_EQ(mb, before) << c.name;
    }
  }
}

TEST(FieldOrderDecision, FieldOrderSplitsTheFieldsAndTheDecoderRestoresThem) {
  // Alternating lines: S1 = 9600, S2 = 0. Afterwards the upper blocks hold the even lines.
  std::vector<int16_t> mb = macroblock([](unsigned b, unsigned r, unsigned c) {
    return int16_t(r % 2 ? 100 + b : c + 8 * b);
  });
  const std::vector<int16_t> before = mb;
  uint8_t flag = 0;
  fieldReorderMacroblocks(mb.data(), 1, &flag);
  ASSERT_EQ(flag, 1);
  // Even lines hold at most 7 + 8 * 7 = 63 and odd lines at least 100, so a single threshold tells
  // which field a sample came from.
  for (unsigned b : {0u, 1u, 4u, 6u})
    for (unsigned r = 0; r < 8; ++r)
      for (unsigned c = 0; c < 8; ++c) EXPECT_LT(mb[64 * b + 8 * r + c], 100) << b;
  for (unsigned b : {2u, 3u, 5u, 7u})
    for (unsigned r = 0; r < 8; ++r) EXPECT_GE(mb[64 * b + 8 * r], 100) << b;
  // The decoder's restoring step undoes the reordering exactly, for any samples.
  std::mt19937 random(3);
  std::vector<int16_t> row(3 * 512);
  for (auto& v : row) v = static_cast<int16_t>(random() % 2048) - 1024;
  for (unsigned m = 0; m < 3; ++m)  // make the middle macroblock interlaced
    for (unsigned i = 0; i < 512; ++i) row[m * 512 + i] += m == 1 && (i / 8) % 2 ? 4000 : 0;
  const std::vector<int16_t> original = row;
  uint8_t flags[3];
  fieldReorderMacroblocks(row.data(), 3, flags);
  // Only the middle flag is certain; the other macroblocks are plain noise, and the restoring step
  // has to work whichever way they were decided.
  EXPECT_EQ(flags[1], 1);
  restoreFieldMacroblocks(row.data(), flags, 3);
  EXPECT_EQ(row, original);
  restoreFieldMacroblocks(mb.data(), &flag, 1);
  EXPECT_EQ(mb, before);
}

TEST(FieldOrderDecision, ColumnSumsWrapAtSixteenBits) {
  // Lines two apart differ by 2731: each column's same-field sum is 65544,
  // which wraps to 8, while the adjacent-line sum (32772) does not wrap. The
  // wrapped sums choose field order; exact sums would not.
  static constexpr int16_t kRows[8] = {0, 1366, 2731, 4097, 5462, 6828, 8193, 9559};
  // Six same-field steps in each of four luma blocks make 24 * 2731 = 65544, and 65544 - 65536 =
  // 8. The first six adjacent steps in a block add up to 8193, so four blocks give 32772, which is
  // larger than 8 but smaller than 65544.
  std::vector<int16_t> mb = macroblock([](unsigned, unsigned r, unsigned) { return kRows[r]; });
  uint8_t flag = 0;
  fieldReorderMacroblocks(mb.data(), 1, &flag);
  EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace kelzi
