#include "encoder/quantiser_search.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "common/status_text.h"

namespace kelzi {
namespace {

TEST(JobOrderTable, PermutationsAndKnownTable) {
  const auto four = buildJobOrderTable(4);
  const std::vector<uint16_t> expected = {0, 2, 3, 1, 1, 3, 2, 0, 2, 0, 1, 3, 3, 1, 0, 2};
  EXPECT_EQ(four, expected);
  for (unsigned n : {1u, 2u, 3u, 5u, 8u, 15u, 48u}) {
    const auto t = buildJobOrderTable(n);
    for (unsigned i = 0; i < n; ++i) {
      std::set<unsigned> row, column;
      for (unsigned j = 0; j < n; ++j) {
        row.insert(t[i * n + j]);
        column.insert(t[j * n + i]);
      }
      EXPECT_EQ(row.size(), n);
      EXPECT_EQ(column.size(), n);
    }
  }
}

// Costs falling with the index, as real macroblocks do.
std::vector<uint16_t> fallingCosts(unsigned count, std::mt19937& rng) {
  std::vector<uint16_t> cost(size_t{count} * 16);
  for (unsigned m = 0; m < count; ++m) {
    uint32_t c = 2000 + rng() % 6000;
    for (unsigned q = 0; q < 16; ++q) {
      cost[m * 16 + q] = static_cast<uint16_t>(c);
      c = c * (50 + rng() % 30) / 100 + 20;
    }
  }
  return cost;
}

TEST(QuantiserSearch, JobsCoverEveryMacroblockOnce) {
  for (unsigned jobs : {1u, 2u, 3u, 7u, 8u}) {
    QuantiserSearch s;
    s.configure(5, 11, false);
    std::vector<uint16_t> cost(55 * 16, 1);
    ASSERT_EQ(s.setJobStride(cost.data(), 16, jobs), 0);
    std::vector<int> seen(55, 0);
    for (unsigned j = 0; j < jobs; ++j) {
      s.forEachMacroblock(j, [&](unsigned m) {
        ++seen[m];
        EXPECT_EQ(s.jobOf(m), j) << jobs << " jobs, macroblock " << m;
      });
    }
    for (int v : seen) EXPECT_EQ(v, 1) << jobs << " jobs";
  }
}

TEST(QuantiserSearch, BudgetsAndTies) {
  std::mt19937 rng(11);
  const unsigned rows = 4, perRow = 20, count = rows * perRow;
  auto cost = fallingCosts(count, rng);
  uint64_t atZero = 0, atTen = 0;
  for (unsigned m = 0; m < count; ++m) {
    atZero += cost[m * 16];
    atTen += cost[m * 16 + 10];
  }
  std::vector<uint16_t> q(count), bits(count);
  QuantiserSearch s;
  s.configure(rows, perRow, false);
  ASSERT_EQ(s.setQuantLevels(11), 0);
  ASSERT_EQ(s.setJobStride(cost.data(), 16, 1), 0);

  // Room for everything: index 0 everywhere.
  s.setTargetBits(static_cast<uint32_t>(atZero + 1));
  EXPECT_EQ(s.search(q.data(), bits.data(), 0), 0);
  for (unsigned m = 0; m < count; ++m) EXPECT_EQ(q[m], 0);

  // A budget in between is met, close to the budget.
  const uint32_t target = static_cast<uint32_t>((atZero + atTen) / 3);
  s.setTargetBits(target);
  EXPECT_EQ(s.search(q.data(), bits.data(), 0), 0);
  uint64_t total = 0;
  for (unsigned m = 0; m < count; ++m) {
    EXPECT_EQ(bits[m], cost[m * 16 + q[m]]);
    total += bits[m];
  }
  EXPECT_LE(total, target);
  EXPECT_GT(total, target * 0.9);

  // Below the cheapest choice: -33 with the final assignment written.
  s.setTargetBits(static_cast<uint32_t>(atTen / 2));
  std::fill(q.begin(), q.end(), 99);
  EXPECT_EQ(s.search(q.data(), bits.data(), 0), CodecBitCostError);
  for (unsigned m = 0; m < count; ++m) EXPECT_EQ(q[m], 10);

  // Equal costs: the lower index wins.
  std::vector<uint16_t> flat(16 * 2, 500);
  QuantiserSearch t;
  t.configure(1, 2, false);
  t.setQuantLevels(11);
  t.setJobStride(flat.data(), 16, 1);
  t.setTargetBits(100);
  EXPECT_EQ(t.search(q.data(), bits.data(), 0), CodecBitCostError);
  EXPECT_EQ(q[0], 0);

  // Ranges restrict the candidates.
  std::vector<uint8_t> r(2 * count);
  for (unsigned m = 0; m < count; ++m) {
    r[2 * m] = 3;
    r[2 * m + 1] = 5;
  }
  s.useLevelRanges(r.data());
  s.setTargetBits(static_cast<uint32_t>(atZero));
  EXPECT_EQ(s.search(q.data(), bits.data(), 0), 0);
  for (unsigned m = 0; m < count; ++m) EXPECT_EQ(q[m], 3);
}

TEST(QuantiserSearch, SetUpErrors) {
  QuantiserSearch s;
  uint16_t q, b;
  EXPECT_EQ(s.setQuantLevels(0), CodecInvalidQuantLevel);
  EXPECT_EQ(s.setJobStride(nullptr, 16, 1), CodecNoInitialization);
  uint16_t cost[16] = {};
  EXPECT_EQ(s.setJobStride(cost, 16, 0), CodecInvalidMbStride);
  EXPECT_EQ(s.search(&q, &b, 0), CodecNoInitialization);
}

}  // namespace
}  // namespace kelzi
