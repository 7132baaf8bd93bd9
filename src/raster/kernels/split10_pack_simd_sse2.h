// Body of the SIMD split 10-bit packers, over a clamp policy
// (`static __m128i limit(__m128i words)`). Included only by the SIMD files.
#pragma once

#include <emmintrin.h>

#include "raster/kernels/split10_pack.h"
#include "raster/kernels/writer_simd_lines_sse2.h"

namespace kelzi {

template <typename Clamp>
inline void packSplit10Simd(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                            uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt) {
  // A group's eight remainder bytes must all fit the remainder line.
  uint32_t whole = pixels / 16;
  while (whole > 0 && 8 * whole > lowBytes) --whole;
  const __m128i three = _mm_set1_epi16(3);
  const __m128i pairWeights = _mm_set1_epi32(0x00040001);  // r0 + 4 r1
  const __m128i quadWeights = _mm_set1_epi32(0x00100001);  // p0 + 16 p1
  for (uint32_t k = 0; k < whole; ++k) {
    __m128i w[4];
    interleavePairs<Clamp>(loadPixelGroup<Clamp>(luma, cb, cr, k), fmt.chromaFirst, w);
    __m128i rest[4];
    for (int j = 0; j < 4; ++j) {
      w[j] = _mm_slli_epi16(w[j], 2);
      if (fmt.clamp) w[j] = Clamp::limit(w[j]);
      rest[j] = _mm_madd_epi16(_mm_and_si128(_mm_srli_epi16(w[j], 6), three), pairWeights);
      w[j] = _mm_srli_epi16(w[j], 8);
    }
    uint8_t* h = high + 32 * k;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_packus_epi16(w[0], w[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 16), _mm_packus_epi16(w[2], w[3]));
    const __m128i q01 = _mm_madd_epi16(_mm_packs_epi32(rest[0], rest[1]), quadWeights);
    const __m128i q23 = _mm_madd_epi16(_mm_packs_epi32(rest[2], rest[3]), quadWeights);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q01, q23), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(low + 8 * k), bytes);
  }
  packSplit10Tail(luma, cb, cr, whole * 16, pixels, high, low, lowBytes, fmt);
}

}  // namespace kelzi
