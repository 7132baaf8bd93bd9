#include <emmintrin.h>

#include "encoder/kernels/weighted_magnitudes.h"

namespace kelzi {

void weightedMagnitudesSse2(const int16_t* c, const int16_t* w, uint16_t* m) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i limit = _mm_set1_epi16(8191);
  for (unsigned k = 0; k < 64; k += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
    const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
    // |x| held at 8191; -32768 has no 16-bit magnitude and is held there too.
    __m128i a = _mm_max_epi16(x, _mm_sub_epi16(zero, x));
    const __m128i wrapped = _mm_cmplt_epi16(a, zero);
    a = _mm_min_epi16(a, limit);
    a = _mm_or_si128(_mm_andnot_si128(wrapped, a), _mm_and_si128(wrapped, limit));
    // 4a is at most 32764, so the signed high product is the floor of 4aW / 2^16
    // for the non-negative weights; a negative weight gives 0 as in the scalar rule.
    __m128i product = _mm_mulhi_epi16(_mm_slli_epi16(a, 2), weight);
    product = _mm_max_epi16(product, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m + k), product);
  }
}

}  // namespace kelzi
