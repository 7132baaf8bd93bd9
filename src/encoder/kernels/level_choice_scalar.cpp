#include "encoder/kernels/level_choice.h"

namespace kelzi {

namespace {

// One macroblock's choice over `rows` candidates; distortionOf(r) gives D.
template <typename DistortionOf>
inline void chooseOne(const uint16_t* costs, size_t stride, unsigned rows, size_t i, double lambda,
                      DistortionOf distortionOf, LevelChoiceSums& sums) {
  double best = 1e27;
  uint16_t bestCost = costs[i];
  double bestDistortion = distortionOf(0);
  for (unsigned r = 0; r < rows; ++r) {
    const uint16_t cost = costs[r * stride + i];
    const double d = distortionOf(r);
    const double product = lambda * static_cast<double>(cost);
    const double j = d + product;
    const bool lower = j < best;
    best = lower ? j : best;
    bestCost = lower ? cost : bestCost;
    bestDistortion = lower ? d : bestDistortion;
  }
  sums.bits += bestCost;
  sums.distortion += bestDistortion;
}

}  // namespace

LevelChoiceSums levelChoiceSumsScalar(const uint16_t* costs, size_t stride, unsigned levels,
                                      const double* distortion, size_t n, double lambda) {
  LevelChoiceSums sums;
  for (size_t i = 0; i < n; ++i) {
    chooseOne(costs, stride, levels, i, lambda, [&](unsigned r) { return distortion[r]; }, sums);
  }
  return sums;
}

LevelChoiceSums slotChoiceSumsScalar(const uint16_t* costs, const float* slotDistortion, size_t stride,
                                     unsigned slots, size_t n, double lambda) {
  LevelChoiceSums sums;
  for (size_t i = 0; i < n; ++i) {
    chooseOne(costs, stride, slots, i, lambda,
              [&](unsigned r) { return static_cast<double>(slotDistortion[r * stride + i]); }, sums);
  }
  return sums;
}

}  // namespace kelzi
