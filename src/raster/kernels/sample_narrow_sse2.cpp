/*
 * Narrows 16 samples per step, then 8, then singly through narrowSample8, so no load or store
 * passes the n samples.
 */
#include <emmintrin.h>

#include "raster/kernels/sample_narrow.h"

namespace kelzi {

void narrowSamples8Sse2(const uint16_t* src, uint8_t* dst, size_t n, bool clamp) {
  const __m128i round = _mm_set1_epi16(32);
  // After the shift by 6 samples are at most 1023, so the signed 16-bit min and max order them
  // correctly.
  const __m128i low = _mm_set1_epi16(clamp ? 1 : 0), high = _mm_set1_epi16(clamp ? 254 : 255);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    // The saturating addition keeps the top samples at 1023 (>> 6), which
    // limits to the same byte as the exact sum would.
    __m128i a = _mm_srli_epi16(_mm_adds_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), round), 6);
    __m128i b = _mm_srli_epi16(_mm_adds_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8)), round), 6);
    a = _mm_max_epi16(_mm_min_epi16(a, high), low);
    b = _mm_max_epi16(_mm_min_epi16(b, high), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
  }
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_srli_epi16(_mm_adds_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), round), 6);
    a = _mm_max_epi16(_mm_min_epi16(a, high), low);
    // Packing a with itself only fills the register; the store writes just the low eight bytes.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, a));
  }
  for (; i < n; ++i) dst[i] = narrowSample8(src[i], clamp);
}

}  // namespace kelzi
