// AVX2 forms of the reader kernels' sample steps on sixteen 16-bit lanes: the
// limit step of reader_samples.h and the range-scaled word conversions of
// rgb_word_samples.h, with exactly the scalar arithmetic.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "raster/kernels/reader_samples.h"
#include "raster/kernels/rgb_word_samples.h"

namespace kelzi {

struct SimdLimitsAvx2 {
  __m256i lumaMin, lumaMax, chromaMin, chromaMax, shift;
  explicit SimdLimitsAvx2(const SampleLimits& l)
      : lumaMin(_mm256_set1_epi16(l.lumaMin)),
        lumaMax(_mm256_set1_epi16(l.lumaMax)),
        chromaMin(_mm256_set1_epi16(l.chromaMin)),
        chromaMax(_mm256_set1_epi16(l.chromaMax)),
        shift(_mm256_set1_epi16(l.levelShift)) {}
  __m256i luma(__m256i v) const {
    return _mm256_sub_epi16(_mm256_min_epi16(_mm256_max_epi16(v, lumaMin), lumaMax), shift);
  }
  __m256i chroma(__m256i v) const {
    return _mm256_sub_epi16(_mm256_min_epi16(_mm256_max_epi16(v, chromaMin), chromaMax), shift);
  }
  // Eight chroma codes.
  __m128i chroma8(__m128i v) const {
    return _mm_sub_epi16(_mm_min_epi16(_mm_max_epi16(v, _mm256_castsi256_si128(chromaMin)),
                                       _mm256_castsi256_si128(chromaMax)),
                         _mm256_castsi256_si128(shift));
  }
};

inline void storeSamples16(int16_t* dst, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v); }

inline __m256i load256(const uint8_t* src) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)); }
inline __m128i load128(const uint8_t* src) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)); }

struct ScaledWordsAvx2 {
  __m256i h, bias, half, top;
  explicit ScaledWordsAvx2(const ScaledWordLevels& lv)
      : h(_mm256_set1_epi16(lv.halfRange)),
        bias(_mm256_set1_epi32(lv.blackBias)),
        half(_mm256_set1_epi32(4096)),
        top(_mm256_set1_epi16(static_cast<short>(0x8000))) {}
  // The exact 32-bit products, the shift and the black level, then a signed
  // pack (within each 128-bit half, so the lanes keep their places) and the
  // offset back to unsigned: the clamp to [0, 65535].
  __m256i colour(__m256i x) const {
    const __m256i lo = _mm256_mullo_epi16(x, h), hi = _mm256_mulhi_epi16(x, h);
    const __m256i p0 =
        _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), half), 13), bias);
    const __m256i p1 =
        _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(lo, hi), half), 13), bias);
    return _mm256_add_epi16(_mm256_packs_epi32(p0, p1), top);
  }
  // 4 a with negative values at 0 and unsigned saturation on top.
  static __m256i alpha(__m256i a) {
    const __m256i x = _mm256_max_epi16(a, _mm256_setzero_si256());
    const __m256i x2 = _mm256_adds_epu16(x, x);
    return _mm256_adds_epu16(x2, x2);
  }
};

}  // namespace kelzi
