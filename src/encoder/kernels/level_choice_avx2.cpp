#include <immintrin.h>

#include "encoder/kernels/level_choice.h"

// Each j is a product and a sum rounded one at a time, as in the scalar form:
// the file is compiled without fused multiply-add (and the project's
// floating point without contraction).
#if defined(__FMA__)
#error "level_choice_avx2.cpp must be compiled without fused multiply-add"
#endif

namespace kelzi {

namespace {

// The four costs of candidate r of group g.
inline __m256d costsAt(const uint16_t* costs, size_t g, unsigned r, unsigned rows) {
  const uint16_t* p = costs + (g * rows + r) * 4;
  return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// D of level r, the same for every macroblock.
struct LevelDistortion {
  const double* d;
  __m256d at(size_t, unsigned r, unsigned) const { return _mm256_broadcast_sd(d + r); }
};

// D of slot r of each macroblock of group g.
struct SlotDistortion {
  const float* d;
  __m256d at(size_t g, unsigned r, unsigned rows) const { return _mm256_cvtps_pd(_mm_loadu_ps(d + (g * rows + r) * 4)); }
};

// The choice of the Groups groups from g on, added to the sums.
template <unsigned Groups, typename Distortion>
[[gnu::always_inline]] inline void chooseGroups(const uint16_t* costs, unsigned rows, const Distortion& distortion,
                                                size_t g, __m256d lambda, __m256d& bitSum, __m256d& distortionSum) {
  __m256d best[Groups], bestCost[Groups], bestDistortion[Groups];
#pragma GCC unroll 4
  for (unsigned k = 0; k < Groups; ++k) {
    best[k] = _mm256_set1_pd(1e27);
    bestCost[k] = costsAt(costs, g + k, 0, rows);
    bestDistortion[k] = distortion.at(g + k, 0, rows);
  }
  for (unsigned r = 0; r < rows; ++r) {
#pragma GCC unroll 4
    for (unsigned k = 0; k < Groups; ++k) {
      const __m256d cost = costsAt(costs, g + k, r, rows);
      const __m256d d = distortion.at(g + k, r, rows);
      const __m256d j = _mm256_add_pd(d, _mm256_mul_pd(lambda, cost));
      const __m256d lower = _mm256_cmp_pd(j, best[k], _CMP_LT_OQ);
      best[k] = _mm256_blendv_pd(best[k], j, lower);
      bestCost[k] = _mm256_blendv_pd(bestCost[k], cost, lower);
      bestDistortion[k] = _mm256_blendv_pd(bestDistortion[k], d, lower);
    }
  }
#pragma GCC unroll 4
  for (unsigned k = 0; k < Groups; ++k) {
    bitSum = _mm256_add_pd(bitSum, bestCost[k]);
    distortionSum = _mm256_add_pd(distortionSum, bestDistortion[k]);
  }
}

inline double laneSum(__m256d v) {
  const __m128d s = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

// Four groups a step (four independent chains), then two, then one; the
// last one to three macroblocks by the scalar form. The chosen costs are
// summed in double: integers below 2^53, so exact. Returns the macroblocks done.
template <typename Distortion>
size_t chooseAll(const uint16_t* costs, unsigned rows, const Distortion& distortion, size_t n, double lambda,
                 LevelChoiceSums& sums) {
  const __m256d l = _mm256_set1_pd(lambda);
  __m256d bitSum = _mm256_setzero_pd(), distortionSum = _mm256_setzero_pd();
  const size_t groups = n / 4;
  size_t g = 0;
  for (; g + 4 <= groups; g += 4) chooseGroups<4>(costs, rows, distortion, g, l, bitSum, distortionSum);
  if (g + 2 <= groups) {
    chooseGroups<2>(costs, rows, distortion, g, l, bitSum, distortionSum);
    g += 2;
  }
  if (g < groups) chooseGroups<1>(costs, rows, distortion, g, l, bitSum, distortionSum);
  sums.bits = static_cast<uint64_t>(laneSum(bitSum));
  sums.distortion = laneSum(distortionSum);
  return groups * 4;
}

// The whole groups in registers, then the macroblocks after them through the
// scalar form (`tail`, called with the first one left).
template <typename Distortion, typename Tail>
LevelChoiceSums sumsWithTail(const uint16_t* costs, unsigned candidates, Distortion distortion, size_t n,
                             double lambda, Tail tail) {
  LevelChoiceSums sums;
  const size_t done = chooseAll(costs, candidates, distortion, n, lambda, sums);
  const LevelChoiceSums rest = tail(done);
  sums.bits += rest.bits;
  sums.distortion += rest.distortion;
  return sums;
}

}  // namespace

LevelChoiceSums levelChoiceSumsAvx2(const uint16_t* costs, unsigned levels, const double* distortion, size_t n,
                                    double lambda) {
  return sumsWithTail(costs, levels, LevelDistortion{distortion}, n, lambda, [&](size_t done) {
    return levelChoiceSumsFrom(costs, levels, distortion, done, n, lambda);
  });
}

LevelChoiceSums slotChoiceSumsAvx2(const uint16_t* costs, const float* slotDistortion, unsigned slots, size_t n,
                                   double lambda) {
  return sumsWithTail(costs, slots, SlotDistortion{slotDistortion}, n, lambda, [&](size_t done) {
    return slotChoiceSumsFrom(costs, slotDistortion, slots, done, n, lambda);
  });
}

}  // namespace kelzi
