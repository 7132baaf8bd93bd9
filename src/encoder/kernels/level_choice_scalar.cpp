/*
 * Picks, for each macroblock, the candidate with the lowest distortion plus lambda times bits, and
 * totals the bits and distortion of the picks. Both distortion layouts run through one loop and
 * differ only in the callback that supplies D. The entry points that take a first macroblock also
 * finish what the AVX2 kernels leave after their whole groups of four.
 */
#include "encoder/kernels/level_choice.h"

namespace kelzi {

namespace {

// Macroblocks first .. n-1 choose among `rows` candidates; distortionOf(i, r)
// gives D.
template <typename DistortionOf>
inline LevelChoiceSums chooseFrom(const uint16_t* costs, unsigned rows, size_t first, size_t n, double lambda,
                                  DistortionOf distortionOf) {
  LevelChoiceSums sums;
  for (size_t i = first; i < n; ++i) {
    double best = 1e27;
    // Candidate 0 stands as the pick when no j falls below 1e27, NaN included. It is read before
    // the loop, so there must be at least one candidate.
    uint16_t bestCost = costs[choiceColumn(i, 0, rows)];
    double bestDistortion = distortionOf(i, 0);
    for (unsigned r = 0; r < rows; ++r) {
      const uint16_t cost = costs[choiceColumn(i, r, rows)];
      const double d = distortionOf(i, r);
      const double product = lambda * static_cast<double>(cost);
      const double j = d + product;
      // Strictly lower, so the first of equal candidates wins: with lambda 2, D 10 at 3 bits and D
      // 6 at 5 bits both give 16, and the first stays.
      const bool lower = j < best;
      best = lower ? j : best;
      bestCost = lower ? cost : bestCost;
      bestDistortion = lower ? d : bestDistortion;
    }
    sums.bits += bestCost;
    sums.distortion += bestDistortion;
  }
  return sums;
}

}  // namespace

LevelChoiceSums levelChoiceSumsFrom(const uint16_t* costs, unsigned levels, const double* distortion, size_t first,
                                    size_t n, double lambda) {
  return chooseFrom(costs, levels, first, n, lambda, [&](size_t, unsigned r) { return distortion[r]; });
}

LevelChoiceSums slotChoiceSumsFrom(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t first,
                                   size_t n, double lambda) {
  return chooseFrom(costs, slots, first, n, lambda, [&](size_t i, unsigned r) {
    return static_cast<double>(slotDistortion[choiceColumn(i, r, slots)]);
  });
}

LevelChoiceSums levelChoiceSumsScalar(const uint16_t* costs, unsigned levels, const double* distortion, size_t n,
                                      double lambda) {
  return levelChoiceSumsFrom(costs, levels, distortion, 0, n, lambda);
}

LevelChoiceSums slotChoiceSumsScalar(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t n,
                                     double lambda) {
  return slotChoiceSumsFrom(costs, slotDistortion, slots, 0, n, lambda);
}

}  // namespace kelzi
