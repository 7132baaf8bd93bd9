#include <emmintrin.h>

#include "encoder/kernels/macroblock_measure.h"

namespace kelzi {

namespace {

// Sum of the eight 16-bit lanes.
inline uint32_t laneSum(__m128i v) {
  __m128i s = _mm_madd_epi16(v, _mm_set1_epi16(1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s));
}

}  // namespace

void weighBlocksSse2(int16_t* c, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i limit = _mm_set1_epi16(8191);
  const __m128i dcLane = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
  __m128i count[kMeasureThresholds];
  for (unsigned t = 0; t < kMeasureThresholds; ++t) count[t] = zero;
  for (unsigned b = 0; b < blocks; ++b) {
    int16_t* x = c + 64 * b;
    const int16_t* w = blockWeights[b];
    for (unsigned k = 0; k < 64; k += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
      const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
      // |v| held at 8191 (-32768, which has no 16-bit magnitude, too); 4|v|W
      // then has a signed high product that is the floor of 4|v|W / 2^16,
      // and a negative weight gives 0 as in the scalar rule.
      __m128i a = _mm_max_epi16(v, _mm_sub_epi16(zero, v));
      const __m128i wrapped = _mm_cmplt_epi16(a, zero);
      a = _mm_min_epi16(a, limit);
      a = _mm_or_si128(_mm_andnot_si128(wrapped, a), _mm_and_si128(wrapped, limit));
      __m128i m = _mm_max_epi16(_mm_mulhi_epi16(_mm_slli_epi16(a, 2), weight), zero);
      const __m128i negative = _mm_cmplt_epi16(v, zero);
      __m128i s = _mm_sub_epi16(_mm_xor_si128(m, negative), negative);
      if (k == 0) {
        s = _mm_or_si128(_mm_and_si128(dcLane, v), _mm_andnot_si128(dcLane, s));
        m = _mm_andnot_si128(dcLane, m);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(x + k), s);
      count[0] = _mm_sub_epi16(count[0], _mm_cmpgt_epi16(m, zero));
      for (unsigned t = 1; t < kMeasureThresholds; ++t) {
        count[t] = _mm_sub_epi16(count[t], _mm_cmpgt_epi16(m, _mm_set1_epi16(static_cast<int16_t>(1 << (t - 1)))));
      }
    }
  }
  for (unsigned t = 0; t < kMeasureThresholds; ++t) above[t] += laneSum(count[t]);
}

void levelMasksSse2(const int16_t* block, unsigned lo, unsigned count, uint64_t* masks) {
  __m128i v[8];
  for (unsigned k = 0; k < 8; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * k));
  for (unsigned i = 0; i < count; ++i) {
    // |v| >= 2^q: v > 2^q - 1 or v < 1 - 2^q (so -32768 counts as large).
    const int16_t q = static_cast<int16_t>((1 << (lo + i)) - 1);
    const __m128i above = _mm_set1_epi16(q);
    const __m128i below = _mm_set1_epi16(static_cast<int16_t>(-q));
    uint64_t mask = 0;
    for (unsigned k = 0; k < 8; k += 2) {
      const __m128i g0 = _mm_or_si128(_mm_cmpgt_epi16(v[k], above), _mm_cmplt_epi16(v[k], below));
      const __m128i g1 = _mm_or_si128(_mm_cmpgt_epi16(v[k + 1], above), _mm_cmplt_epi16(v[k + 1], below));
      const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(g0, g1)));
      mask |= uint64_t{bits} << (8 * k);
    }
    masks[i] = mask & ~uint64_t{1};
  }
}

}  // namespace kelzi
