// SSE2 forms of the range-scaled word conversions of rgb_word_samples.h on
// eight words at a time; exactly the scalar arithmetic.
#pragma once

#include <emmintrin.h>

#include "raster/kernels/rgb_word_samples.h"

namespace kelzi {

struct SimdScaledWords {
  __m128i h, bias, half, top;
  explicit SimdScaledWords(const ScaledWordLevels& lv)
      : h(_mm_set1_epi16(lv.halfRange)),
        bias(_mm_set1_epi32(lv.blackBias)),
        half(_mm_set1_epi32(4096)),
        top(_mm_set1_epi16(static_cast<short>(0x8000))) {}

  // Colour words: the exact 32-bit products, the shift, the black level, then a
  // signed pack and the offset back to unsigned give the clamp to [0, 65535].
  __m128i colour(__m128i x) const {
    const __m128i lo = _mm_mullo_epi16(x, h), hi = _mm_mulhi_epi16(x, h);
    const __m128i p0 = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), half), 13), bias);
    const __m128i p1 = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), half), 13), bias);
    return _mm_add_epi16(_mm_packs_epi32(p0, p1), top);
  }

  // Alpha words: 4 a with negative values at 0 and unsigned saturation on top.
  static __m128i alpha(__m128i a) {
    const __m128i x = _mm_max_epi16(a, _mm_setzero_si128());
    const __m128i x2 = _mm_adds_epu16(x, x);
    return _mm_adds_epu16(x2, x2);
  }
};

// Lanes where `mask` is set from a, the others from b.
inline __m128i selectLanes(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace kelzi
