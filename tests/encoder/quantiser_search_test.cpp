/*
 * Tests how macroblocks are shared out between jobs and how the quantiser search picks an index
 * for each one within a bit budget. The cost table holds 16 entries per macroblock, one per index,
 * and a search needs the geometry, level count, job stride and target set beforehand. A plain
 * search written here over the same table, through choose and bitCost, serves as the reference for
 * findLambda. The two results are compared bit for bit, over the kernel forms the processor
 * supports.
 */
#include "encoder/quantiser_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <vector>

#include "common/status_text.h"
#include "falling_costs.h"
#include "cpu/cpu_features.h"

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
      // A set of size n means that no value repeats, so each row and each column of the table
      // holds n different entries.
      EXPECT_EQ(row.size(), n);
      EXPECT_EQ(column.size(), n);
    }
  }
}

using test::fallingCosts;

TEST(QuantiserSearch, JobsCoverEveryMacroblockOnce) {
  for (unsigned jobs : {1u, 2u, 3u, 7u, 8u}) {
    QuantiserSearch s;
    // Five rows of 11 make 55 macroblocks, and the job counts go up to 8, so there are also more
    // jobs than rows.
    s.configure(5, 11, false);
    std::vector<uint16_t> cost(55 * 16, 1);
    ASSERT_EQ(s.setJobStride(cost.data(), 16, jobs), 0);
    std::vector<int> seen(55, 0);
    // 99 is no valid job number, so a macroblock that was never visited cannot match by accident.
    std::vector<unsigned> owner(55, 99);
    for (unsigned j = 0; j < jobs; ++j) {
      s.forEachMacroblock(j, [&](unsigned m) {
        ++seen[m];
        owner[m] = j;
        EXPECT_EQ(s.jobOf(m), j) << jobs << " jobs, macroblock " << m;
      });
    }
    for (int v : seen) EXPECT_EQ(v, 1) << jobs << " jobs";
    // A walk over any range names each macroblock's job, in order.
    for (const auto& [first, end] : {std::pair{0u, 55u}, std::pair{3u, 4u}, std::pair{10u, 34u}, std::pair{7u, 7u}}) {
      unsigned next = first;
      s.forEachInRange(first, end, [&](unsigned m, unsigned job) {
        EXPECT_EQ(m, next++);
        EXPECT_EQ(job, owner[m]) << jobs << " jobs, macroblock " << m << " from " << first;
      });
      EXPECT_EQ(next, end);
    }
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
  // Filling with 99 proves that the failing search still writes its result; the expected index 10
  // is the cheapest of the 11 levels.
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
    // Each macroblock has a pair of bytes, the lowest and the highest index allowed, both
    // included. The budget is generous here, so the finest index allowed, 3, is chosen.
    r[2 * m] = 3;
    r[2 * m + 1] = 5;
  }
  s.useLevelRanges(r.data());
  s.setTargetBits(static_cast<uint32_t>(atZero));
  EXPECT_EQ(s.search(q.data(), bits.data(), 0), 0);
  for (unsigned m = 0; m < count; ++m) EXPECT_EQ(q[m], 3);
}

// The search as it runs straight over the bit-cost table: every step of λ
// walks the job's macroblocks in place and chooses each one with choose().
double referenceLambda(const QuantiserSearch& s, unsigned job, uint32_t targetBits) {
  struct Point {
    uint64_t bits = 0;
    double distortion = 0;
  };
  const auto evaluate = [&](double lambda) {
    Point p;
    s.forEachMacroblock(job, [&](unsigned m) {
      const unsigned q = s.choose(m, lambda);
      p.bits += s.bitCost(m, q);
      // The distortion is 4 to the power of q, so index 3 counts 64. These whole numbers add up
      // exactly in a double, so the order of summing cannot change the result.
      p.distortion += static_cast<double>(1u << q) * static_cast<double>(1u << q);
    });
    return p;
  };
  const double target = static_cast<double>(targetBits);
  // The two ends bracket the search: a huge λ makes bits decide and gives the cheapest assignment,
  // while λ = 0 looks at distortion alone.
  Point hiPoint = evaluate(1e8);
  double lambdaHi = 1e8;
  Point loPoint = evaluate(0.0);
  double lambdaLo = 0.0;
  double lambda = 0.0, lambdaPrev = 0.0, rMid = 0.0;
  const double tolerance = 1e-4 * target;
  bool exhausted = true;
  for (int i = 0; i < 30; ++i) {
    // Only the first step needs this test, because loPoint is later replaced only by points above
    // the target.
    if (i == 0 && static_cast<double>(loPoint.bits) < target) {
      lambda = lambdaLo;
      exhausted = false;
      break;
    }
    const double dR = static_cast<double>(loPoint.bits) - static_cast<double>(hiPoint.bits);
    const double dD = loPoint.distortion - hiPoint.distortion;
    // Equal bit counts at both ends leave nothing to trade, and the slope below would divide by
    // zero.
    if (dR == 0) {
      lambda = lambdaHi;
      exhausted = false;
      break;
    }
    lambdaPrev = lambda;
    // This is the λ at which both ends cost the same in distortion plus λ times bits. With 1000
    // bits and distortion 2 against 400 bits and distortion 32, it is 30 / 600 = 0.05. Rearranging
    // the arithmetic could change the rounding and break the bitwise comparison.
    lambda = -dD / dR;
    // The same λ twice means no further progress, so one of the ends is taken: the cheaper one if
    // loPoint does not fit below the target.
    if (lambda == lambdaPrev) {
      lambda = static_cast<double>(loPoint.bits) >= target ? lambdaHi : lambdaLo;
      exhausted = false;
      break;
    }
    const Point mid = evaluate(lambda);
    rMid = static_cast<double>(mid.bits);
    // No assignment was found between the ends, so the search settles on the cheaper end.
    if (mid.bits == hiPoint.bits) {
      lambda = lambdaHi;
      exhausted = false;
      break;
    }
    const double slack = target - rMid;
    // Stops when the total is under the target by less than 0.01 percent. For a target of 50000
    // the tolerance is 5, so 49996 is accepted, but exactly 50000 is not and becomes the new
    // hiPoint.
    if (slack > 0 && slack < tolerance) {
      exhausted = false;
      break;
    }
    if (rMid > target) {
      lambdaLo = lambda;
      loPoint = mid;
    } else {
      lambdaHi = lambda;
      hiPoint = mid;
    }
  }
  // Applies only when all 30 steps ran without a decision. If the last total is over the target,
  // the λ tried before it is returned.
  if (exhausted && rMid > target) lambda = lambdaPrev;
  return lambda;
}

// Bit costs of one kind: falling with the index, flat (every candidate
// ties), random, or at the 16-bit ceiling with a few lower ones.
std::vector<uint16_t> costsOfKind(int kind, unsigned count, std::mt19937& rng) {
  if (kind == 0) return fallingCosts(count, rng);
  std::vector<uint16_t> cost(size_t{count} * 16);
  for (size_t k = 0; k < cost.size(); ++k) {
    // k / 16 is the macroblock number, so its 16 candidates share one cost, and neighbouring
    // macroblocks differ between 500, 501 and 502.
    if (kind == 1) cost[k] = static_cast<uint16_t>(500 + (k / 16) % 3);
    if (kind == 2) cost[k] = static_cast<uint16_t>(rng());
    if (kind == 3) cost[k] = rng() % 5 == 0 ? static_cast<uint16_t>(rng() % 65535) : 65535;
  }
  return cost;
}

// The search over its columns settles on the same λ, bit for bit, as the
// search over the table, for every kernel form, geometry, level count, level
// ranges (none, one to three wide, wider, reversed or past the last level)
// and budget; one search object serves every case, so its columns are reused
// and regrown.
TEST(QuantiserSearch, ColumnsGiveTheLambdaOfTheTable) {
  struct Geometry {
    unsigned rows, perRow;
    bool alpha;
    unsigned jobs;
  };
  const Geometry geometries[] = {{1, 1, false, 1}, {3, 7, false, 3}, {8, 20, false, 8},
                                 {5, 33, true, 8}, {17, 120, false, 8}, {4, 9, true, 2}};
  const KernelIsa top = highestKernelIsa(getCpuFeatureMask());
  for (KernelIsa isa : kKernelIsas) {
    // Stopping at the first form above the processor's best relies on kKernelIsas being in
    // ascending order.
    if (isa > top) break;
    QuantiserSearch s(EncoderKernelTables::forMask(kernelMaskUpTo(isa)));
    std::mt19937 rng(5 + static_cast<unsigned>(isa));
    for (const Geometry& g : geometries) {
      // Alpha doubles the number of macroblocks, and the cost table and the ranges must be sized
      // to match.
      const unsigned count = g.rows * g.perRow * (g.alpha ? 2 : 1);
      for (int kind = 0; kind < 4; ++kind) {
        const std::vector<uint16_t> cost = costsOfKind(kind, count, rng);
        for (unsigned levels : {1u, 2u, 10u, 11u, 16u}) {
          for (int rangeKind = 0; rangeKind < 3; ++rangeKind) {
            std::vector<uint8_t> ranges(2 * count);
            for (unsigned m = 0; m < count; ++m) {
              const unsigned lo = rng() % 16;
              const unsigned width = rangeKind == 1 ? rng() % 3 : rng() % 16;
              ranges[2 * m] = static_cast<uint8_t>(lo);
              // About one range in nine is reversed. With lo = 0 the subtraction wraps and the
              // cast stores 255, which gives a range far past the last level instead.
              ranges[2 * m + 1] = static_cast<uint8_t>(rng() % 9 == 0 ? lo - 1 : lo + width);
            }
            s.configure(g.rows, g.perRow, g.alpha);
            ASSERT_EQ(s.setQuantLevels(levels), 0);
            ASSERT_EQ(s.setJobStride(cost.data(), 16, g.jobs), 0);
            // Null takes the ranges off again, which matters because the same search object still
            // holds the settings of the previous case.
            s.useLevelRanges(rangeKind == 0 ? nullptr : ranges.data());
            for (unsigned job = 0; job < g.jobs; ++job) {
              uint64_t least = 0, most = 0;
              s.forEachMacroblock(job, [&](unsigned m) {
                uint16_t lo = 65535, hi = 0;
                for (unsigned q = 0; q < levels; ++q) {
                  lo = std::min(lo, cost[m * 16 + q]);
                  hi = std::max(hi, cost[m * 16 + q]);
                }
                least += lo;
                most += hi;
              });
              // The targets run from impossible, through the job's smallest and largest totals, to
              // one bit above the largest, where even the dearest choice fits. The + 1 in the
              // modulus avoids dividing by zero when the costs are flat.
              for (const uint64_t target : {uint64_t{0}, least, (least + most) / 2, (least + 3 * most) / 4, most,
                                            most + 1, least + rng() % (most - least + 1)}) {
                s.setTargetBits(static_cast<uint32_t>(target));
                // Starting from -1 exposes a call that reports success without setting λ.
                double lambda = -1;
                ASSERT_EQ(s.findLambda(job, lambda), 0);
                const double expected = referenceLambda(s, job, static_cast<uint32_t>(target));
                // Comparing the bit patterns leaves no tolerance and even tells 0.0 from -0.0.
                EXPECT_EQ(std::bit_cast<uint64_t>(lambda), std::bit_cast<uint64_t>(expected))
                    << kernelIsaName(isa) << " rows " << g.rows << " perRow " << g.perRow << " alpha " << g.alpha
                    << " jobs " << g.jobs << " job " << job << " kind " << kind << " levels " << levels
                    << " ranges " << rangeKind << " target " << target << ": " << lambda << " against " << expected;
              }
            }
          }
        }
      }
    }
  }
}

TEST(QuantiserSearch, SetUpErrors) {
  QuantiserSearch s;
  uint16_t q, b;
  // configure is never called on this object, so these errors must come from the arguments and the
  // missing set-up alone. The final search follows only failed calls and must refuse to run.
  EXPECT_EQ(s.setQuantLevels(0), CodecInvalidQuantLevel);
  EXPECT_EQ(s.setJobStride(nullptr, 16, 1), CodecNoInitialization);
  uint16_t cost[16] = {};
  EXPECT_EQ(s.setJobStride(cost, 16, 0), CodecInvalidMbStride);
  EXPECT_EQ(s.search(&q, &b, 0), CodecNoInitialization);
}

}  // namespace
}  // namespace kelzi
