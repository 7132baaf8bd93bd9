#include "encoder/share_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "encoder/quantiser_search.h"
#include "falling_costs.h"

namespace kelzi {
namespace {

using test::fallingCosts;

// Columns filled macroblock by macroblock, in any order, settle on the λ,
// bit for bit, that the search over its own gathered share finds: over every
// level and over level ranges of one to three levels, for several
// geometries, share counts and budgets; and the shares' row sums of the
// chosen bits are those of the search's own choice.
TEST(ShareColumns, FilledColumnsGiveTheLambdaOfTheGatheredShare) {
  struct Geometry {
    unsigned rows, perRow;
    bool alpha;
    unsigned jobs;
  };
  const Geometry geometries[] = {{1, 1, false, 1}, {3, 7, false, 3}, {5, 33, true, 8}, {17, 120, false, 8}};
  std::mt19937 rng(11);
  for (const Geometry& g : geometries) {
    const unsigned count = g.rows * g.perRow * (g.alpha ? 2 : 1);
    for (unsigned levels : {10u, 16u}) {
      std::vector<uint16_t> cost = fallingCosts(count, rng);
      std::vector<uint8_t> ranges(2 * count);
      ShareColumns columns;
      columns.build(g.rows, g.perRow, g.alpha, g.jobs, levels);
      ASSERT_TRUE(columns.matches(g.jobs, levels));
      EXPECT_FALSE(columns.matches(g.jobs + 1, levels));
      // The threads that own the macroblocks fill them in no set order.
      for (unsigned k = 0; k < count; ++k) columns.putLevels(count - 1 - k, cost.data() + size_t{count - 1 - k} * 16);
      for (unsigned m = 0; m < count; ++m) {
        const unsigned q = rng() % levels;
        const unsigned lo = q == 0 ? 0 : q - 1, hi = std::min(q + 1, levels - 1);
        ranges[2 * m] = static_cast<uint8_t>(lo);
        ranges[2 * m + 1] = static_cast<uint8_t>(hi);
        columns.putSlots(m, lo, hi, cost.data() + size_t{m} * 16);
      }
      QuantiserSearch s;
      s.configure(g.rows, g.perRow, g.alpha);
      ASSERT_EQ(s.setQuantLevels(levels), 0);
      ASSERT_EQ(s.setJobStride(cost.data(), 16, g.jobs), 0);
      std::vector<uint64_t> rowBits(count / g.perRow, 0);
      for (bool slots : {false, true}) {
        s.useLevelRanges(slots ? ranges.data() : nullptr);
        for (unsigned job = 0; job < g.jobs; ++job) {
          size_t n = 0;
          uint64_t first = 0;
          s.forEachMacroblock(job, [&](unsigned m) {
            ++n;
            first += cost[size_t{m} * 16 + (slots ? ranges[2 * m] : 0)];
          });
          ASSERT_EQ(columns.shareSize(job), n);
          const uint16_t* from = slots ? columns.slotColumns(job) : columns.levelColumns(job);
          for (const uint64_t target : {uint64_t{0}, first / 3, first / 2, first * 9 / 10, first + 1}) {
            s.setTargetBits(static_cast<uint32_t>(target));
            double gathered = -1, filled = -2;
            ASSERT_EQ(s.findLambda(job, gathered), 0);
            ASSERT_EQ(s.findLambdaFromColumns(from, slots ? columns.ranges(job) : nullptr, n, filled), 0);
            EXPECT_EQ(std::bit_cast<uint64_t>(filled), std::bit_cast<uint64_t>(gathered))
                << "rows " << g.rows << " perRow " << g.perRow << " alpha " << g.alpha << " jobs " << g.jobs
                << " job " << job << " levels " << levels << " slots " << slots << " target " << target;
          }
          if (slots) {
            // The row sums of the choice at the last λ.
            double lambda = 0;
            ASSERT_EQ(s.findLambdaFromColumns(from, columns.ranges(job), n, lambda), 0);
            columns.sumChosenBits(job, lambda, s.levelDistortion());
            s.forEachMacroblock(job, [&](unsigned m) {
              rowBits[m / g.perRow] += cost[size_t{m} * 16 + s.choose(m, lambda)];
            });
          }
        }
      }
      ASSERT_EQ(columns.rowCount(), rowBits.size());
      EXPECT_TRUE(columns.chosenBitsSummed());
      for (unsigned r = 0; r < rowBits.size(); ++r) EXPECT_EQ(columns.chosenRowBits(r), rowBits[r]) << "row " << r;
      columns.dropChosenBits(g.jobs - 1);
      EXPECT_FALSE(columns.chosenBitsSummed());
    }
  }
}

// Columns that cannot stand for a share send the search back to gathering
// it: a range wider than the three slots, or slots over fewer than three levels.
TEST(ShareColumns, RangesTheSlotsCannotHoldAreRefused) {
  std::mt19937 rng(3);
  std::vector<uint16_t> cost = fallingCosts(12, rng);
  ShareColumns columns;
  columns.build(2, 6, false, 1, 16);
  std::vector<uint8_t> ranges(24);
  for (unsigned m = 0; m < 12; ++m) {
    ranges[2 * m] = 2;
    ranges[2 * m + 1] = m == 7 ? 6 : 4;
    columns.putSlots(m, ranges[2 * m], ranges[2 * m + 1], cost.data() + m * 16);
  }
  QuantiserSearch s;
  s.configure(2, 6, false);
  ASSERT_EQ(s.setQuantLevels(16), 0);
  ASSERT_EQ(s.setJobStride(cost.data(), 16, 1), 0);
  s.useLevelRanges(ranges.data());
  s.setTargetBits(1000);
  double lambda = 0;
  EXPECT_EQ(s.findLambdaFromColumns(columns.slotColumns(0), columns.ranges(0), 12, lambda), 1);
  ASSERT_EQ(s.setQuantLevels(2), 0);
  EXPECT_EQ(s.findLambdaFromColumns(columns.slotColumns(0), columns.ranges(0), 12, lambda), 1);
  EXPECT_NE(s.findLambdaFromColumns(nullptr, columns.ranges(0), 12, lambda), 0);
}

}  // namespace
}  // namespace kelzi
