#include <immintrin.h>

#include "encoder/kernels/level_choice.h"

// Each j is a product and a sum rounded one at a time, as in the scalar form:
// the file is compiled without fused multiply-add and without contraction.
#if defined(__FMA__)
#error "level_choice_avx2.cpp must be compiled without fused multiply-add"
#endif

namespace kelzi {

namespace {

inline __m256d costsAt(const uint16_t* p) {
  return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// D of level r, the same for every macroblock.
struct LevelDistortion {
  const double* d;
  __m256d at(unsigned r, size_t) const { return _mm256_broadcast_sd(d + r); }
};

// D of slot r of each macroblock.
struct SlotDistortion {
  const float* d;
  size_t stride;
  __m256d at(unsigned r, size_t i) const { return _mm256_cvtps_pd(_mm_loadu_ps(d + r * stride + i)); }
};

// The choice of Lanes x 4 macroblocks from i on, added to the sums.
template <unsigned Lanes, typename Distortion>
[[gnu::always_inline]] inline void chooseGroup(const uint16_t* costs, size_t stride, unsigned rows, const Distortion& distortion,
                        size_t i, __m256d lambda, __m256d& bitSum, __m256d& distortionSum) {
  __m256d best[Lanes], bestCost[Lanes], bestDistortion[Lanes];
#pragma GCC unroll 4
  for (unsigned k = 0; k < Lanes; ++k) {
    best[k] = _mm256_set1_pd(1e27);
    bestCost[k] = costsAt(costs + i + 4 * k);
    bestDistortion[k] = distortion.at(0, i + 4 * k);
  }
  for (unsigned r = 0; r < rows; ++r) {
  #pragma GCC unroll 4
  for (unsigned k = 0; k < Lanes; ++k) {
      const __m256d cost = costsAt(costs + r * stride + i + 4 * k);
      const __m256d d = distortion.at(r, i + 4 * k);
      const __m256d j = _mm256_add_pd(d, _mm256_mul_pd(lambda, cost));
      const __m256d lower = _mm256_cmp_pd(j, best[k], _CMP_LT_OQ);
      best[k] = _mm256_blendv_pd(best[k], j, lower);
      bestCost[k] = _mm256_blendv_pd(bestCost[k], cost, lower);
      bestDistortion[k] = _mm256_blendv_pd(bestDistortion[k], d, lower);
    }
  }
#pragma GCC unroll 4
  for (unsigned k = 0; k < Lanes; ++k) {
    bitSum = _mm256_add_pd(bitSum, bestCost[k]);
    distortionSum = _mm256_add_pd(distortionSum, bestDistortion[k]);
  }
}

inline double laneSum(__m256d v) {
  const __m128d s = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

// Eight macroblocks a step (two independent chains), then four; the last
// one to three by the scalar form. The chosen costs are summed in double:
// integers below 2^53, so exact.
template <typename Distortion>
LevelChoiceSums chooseAll(const uint16_t* costs, size_t stride, unsigned rows, const Distortion& distortion,
                          size_t n, double lambda, size_t& done) {
  const __m256d l = _mm256_set1_pd(lambda);
  __m256d bitSum = _mm256_setzero_pd(), distortionSum = _mm256_setzero_pd();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) chooseGroup<4>(costs, stride, rows, distortion, i, l, bitSum, distortionSum);
  for (; i + 8 <= n; i += 8) chooseGroup<2>(costs, stride, rows, distortion, i, l, bitSum, distortionSum);
  if (i + 4 <= n) {
    chooseGroup<1>(costs, stride, rows, distortion, i, l, bitSum, distortionSum);
    i += 4;
  }
  done = i;
  LevelChoiceSums sums;
  sums.bits = static_cast<uint64_t>(laneSum(bitSum));
  sums.distortion = laneSum(distortionSum);
  return sums;
}

}  // namespace

LevelChoiceSums levelChoiceSumsAvx2(const uint16_t* costs, size_t stride, unsigned levels,
                                    const double* distortion, size_t n, double lambda) {
  size_t done = 0;
  LevelChoiceSums sums = chooseAll(costs, stride, levels, LevelDistortion{distortion}, n, lambda, done);
  const LevelChoiceSums tail = levelChoiceSumsScalar(costs + done, stride, levels, distortion, n - done, lambda);
  sums.bits += tail.bits;
  sums.distortion += tail.distortion;
  return sums;
}

LevelChoiceSums slotChoiceSumsAvx2(const uint16_t* costs, const float* slotDistortion, size_t stride,
                                   unsigned slots, size_t n, double lambda) {
  size_t done = 0;
  LevelChoiceSums sums =
      chooseAll(costs, stride, slots, SlotDistortion{slotDistortion, stride}, n, lambda, done);
  const LevelChoiceSums tail =
      slotChoiceSumsScalar(costs + done, slotDistortion + done, stride, slots, n - done, lambda);
  sums.bits += tail.bits;
  sums.distortion += tail.distortion;
  return sums;
}

}  // namespace kelzi
