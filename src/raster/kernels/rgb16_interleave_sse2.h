// SSE2 interleave of eight pixels of three or four 16-bit channels, shared by
// the pixel-word stores and the word packers. Only SSE2 instructions.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "raster/kernels/pixel_words.h"

namespace kelzi {
// Internal linkage: included by translation units built with different
// instruction sets.
namespace {

// Words of the pixel in memory order: c0 c1 c2 c3. Writes 64 bytes.
inline void storeInterleaved4(uint8_t* dst, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
  const __m128i low01 = _mm_unpacklo_epi16(c0, c1);
  const __m128i low23 = _mm_unpacklo_epi16(c2, c3);
  const __m128i high01 = _mm_unpackhi_epi16(c0, c1);
  const __m128i high23 = _mm_unpackhi_epi16(c2, c3);
  __m128i* out = reinterpret_cast<__m128i*>(dst);
  _mm_storeu_si128(out, _mm_unpacklo_epi32(low01, low23));
  _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(low01, low23));
  _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(high01, high23));
  _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(high01, high23));
}

// Two four-word pixels of v (16 bytes) as two three-word pixels: 12 bytes.
inline void storeCompacted6(uint8_t* dst, __m128i v) {
  const __m128i first = _mm_setr_epi32(-1, 0xFFFF, 0, 0);
  const __m128i second = _mm_setr_epi32(0, static_cast<int>(0xFFFF0000u), -1, 0);
  const __m128i out =
      _mm_or_si128(_mm_and_si128(v, first), _mm_and_si128(_mm_srli_si128(v, 2), second));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), out);
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
  __builtin_memcpy(dst + 8, &last, 4);
}

// Words of the pixel in memory order c0 c1 c2: eight pixels, 48 bytes.
inline void storeInterleaved3(uint8_t* dst, __m128i c0, __m128i c1, __m128i c2) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low01 = _mm_unpacklo_epi16(c0, c1);
  const __m128i low2 = _mm_unpacklo_epi16(c2, zero);
  const __m128i high01 = _mm_unpackhi_epi16(c0, c1);
  const __m128i high2 = _mm_unpackhi_epi16(c2, zero);
  storeCompacted6(dst, _mm_unpacklo_epi32(low01, low2));
  storeCompacted6(dst + 12, _mm_unpackhi_epi32(low01, low2));
  storeCompacted6(dst + 24, _mm_unpacklo_epi32(high01, high2));
  storeCompacted6(dst + 36, _mm_unpackhi_epi32(high01, high2));
}

// Eight pixels of channel vectors, each channel at its word of `order`
// (three words: alpha unused). Writes 48 or 64 bytes.
inline void storeOrderedPixels8(uint8_t* dst, const PixelWordOrder& order, __m128i red, __m128i green,
                                __m128i blue, __m128i alpha) {
  __m128i word[4];
  word[order.red] = red;
  word[order.green] = green;
  word[order.blue] = blue;
  if (order.words == 4) {
    word[order.alpha] = alpha;
    storeInterleaved4(dst, word[0], word[1], word[2], word[3]);
  } else {
    storeInterleaved3(dst, word[0], word[1], word[2]);
  }
}

}  // namespace
}  // namespace kelzi
