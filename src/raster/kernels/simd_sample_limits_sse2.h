// SSE2 forms of the sample limit step (raise to the lower limit, lower to the
// upper one, subtract the level shift) on eight signed 16-bit codes.
#pragma once

#include <emmintrin.h>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

struct SimdLimits {
  __m128i lumaMin, lumaMax, chromaMin, chromaMax, shift;

  explicit SimdLimits(const SampleLimits& l)
      : lumaMin(_mm_set1_epi16(l.lumaMin)),
        lumaMax(_mm_set1_epi16(l.lumaMax)),
        chromaMin(_mm_set1_epi16(l.chromaMin)),
        chromaMax(_mm_set1_epi16(l.chromaMax)),
        shift(_mm_set1_epi16(l.levelShift)) {}

  __m128i luma(__m128i v) const {
    return _mm_sub_epi16(_mm_min_epi16(_mm_max_epi16(v, lumaMin), lumaMax), shift);
  }
  __m128i chroma(__m128i v) const {
    return _mm_sub_epi16(_mm_min_epi16(_mm_max_epi16(v, chromaMin), chromaMax), shift);
  }
};

inline void storeSamples(int16_t* dst, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}

inline __m128i loadBytes(const uint8_t* src) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
}

// Even and odd 16-bit lanes of a:b (a holding lanes 0-7, b lanes 8-15), each as
// eight lanes. The lanes must hold values that fit a signed 16-bit sample.
inline __m128i evenLanes(__m128i a, __m128i b) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                         _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}
inline __m128i oddLanes(__m128i a, __m128i b) {
  return _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
}

}  // namespace kelzi
