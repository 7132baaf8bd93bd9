/*
 * Limits words to a range eight at a time with the SSE4.1 unsigned minimum and maximum, leaving up
 * to seven words to the scalar form.
 */
#include <smmintrin.h>

#include "raster/kernels/code_words.h"

namespace kelzi {

void clampWordsSse41(uint16_t* words, size_t n, uint16_t low, uint16_t high) {
  const __m128i lo = _mm_set1_epi16(static_cast<short>(low));
  const __m128i hi = _mm_set1_epi16(static_cast<short>(high));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    // Minimum first, then maximum, keeps the scalar result even when low exceeds high.
    w = _mm_max_epu16(_mm_min_epu16(w, hi), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), w);
  }
  if (i < n) clampWordsScalar(words + i, n - i, low, high);
}

}  // namespace kelzi
