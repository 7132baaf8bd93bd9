/*
 * Applies the word rules eight at a time with SSE2 and hands the last 0 to 7 words to the scalar
 * forms. Loads and stores are unaligned, so the buffers need no special alignment.
 */
#include <emmintrin.h>

#include "raster/kernels/code_words.h"

namespace kelzi {

void topCodeWordsSse2(const uint16_t* src, uint16_t* dst, size_t n, const TopCodeRule& rule) {
  const __m128i addend = _mm_set1_epi16(static_cast<short>(rule.addend));
  const __m128i keep = _mm_set1_epi16(static_cast<short>(rule.keepMask));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Saturating doublings: the widening never wraps.
    for (uint8_t s = 0; s < rule.inputShift; ++s) w = _mm_adds_epu16(w, w);
    w = _mm_and_si128(_mm_adds_epu16(w, addend), keep);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), w);
  }
  if (i < n) topCodeWordsScalar(src + i, dst + i, n - i, rule);
}

void clampWordsSse2(uint16_t* words, size_t n, uint16_t low, uint16_t high) {
  const __m128i lo = _mm_set1_epi16(static_cast<short>(low));
  const __m128i hi = _mm_set1_epi16(static_cast<short>(high));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
    // SSE2 has no unsigned 16-bit minimum or maximum, so the saturated excess is taken off: 1000
    // with high 940 loses 60, while 500 loses 0. Below, 10 with low 64 saturates to 0 and comes
    // back as 64.
    w = _mm_sub_epi16(w, _mm_subs_epu16(w, hi));  // min(w, high)
    w = _mm_add_epi16(_mm_subs_epu16(w, lo), lo);  // max(w, low)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), w);
  }
  if (i < n) clampWordsScalar(words + i, n - i, low, high);
}

}  // namespace kelzi
