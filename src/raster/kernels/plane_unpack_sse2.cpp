/*
 * Reads plane lines eight samples per step in 16-bit lanes: widen or mask, bring to the coded
 * depth, then limitShift. The last samples % 8 go through the inline scalar rules, so no load
 * reaches past the line.
 */
#include <emmintrin.h>

#include "raster/kernels/plane_unpack.h"

namespace kelzi {

namespace {

// Codes (0 .. 4095, so signed word comparisons serve) limited and shifted.
inline __m128i limitShift(__m128i codes, const PlaneUnpackFormat& fmt) {
  // Lower limit first, then upper, the order planeSampleOf uses, so the two agree even where the
  // limits cross.
  codes = _mm_max_epi16(codes, _mm_set1_epi16(fmt.lower));
  codes = _mm_min_epi16(codes, _mm_set1_epi16(fmt.upper));
  return _mm_sub_epi16(codes, _mm_set1_epi16(fmt.levelShift));
}

}  // namespace

void unpackPlane8LineSse2(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out) {
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 8 <= samples; i += 8) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
    // Zero bytes widen each sample before the shift, leaving room for its growth: 255 at depth 10
    // becomes 1020.
    const __m128i codes = _mm_sll_epi16(_mm_unpacklo_epi8(bytes, zero), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), limitShift(codes, fmt));
  }
  for (; i < samples; ++i) out[i] = planeSampleOf(planeByteCode(src[i], fmt), fmt);
}

void unpackPlane16LineSse2(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out) {
  const __m128i mask = _mm_set1_epi16(static_cast<int16_t>(fmt.wordMask));
  const __m128i round = _mm_set1_epi16(static_cast<int16_t>(1 << (15 - fmt.bitDepth)));
  const __m128i shift = _mm_cvtsi32_si128(16 - fmt.bitDepth);
  size_t i = 0;
  for (; i + 8 <= samples; i += 8) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    // Unsigned saturating addition: the rounded word stops at 65535.
    const __m128i rounded = _mm_adds_epu16(_mm_and_si128(words, mask), round);
    // At depth 8 with mask 0xFFC0, 0xFFFF is masked to 65472, plus 128 stops at 65535, and >> 8
    // gives 255 where a wrapped sum would give 0.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), limitShift(_mm_srl_epi16(rounded, shift), fmt));
  }
  for (; i < samples; ++i) {
    const uint16_t w = static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8));
    out[i] = planeSampleOf(planeWordCode(w, fmt), fmt);
  }
}

}  // namespace kelzi
