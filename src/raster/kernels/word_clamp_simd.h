// Unsigned 16-bit limits of eight words to [Low, High], in the two forms the
// clamped writer variants use: SSE2 (saturating subtraction: max(v, lo) =
// (v -sat lo) + lo, min(v, hi) = v - (v -sat hi)) and SSE4.1 (unsigned word
// minimum and maximum). Same results. Include only from SIMD kernel files;
// the SSE4.1 form only from files built for SSE4.1.
#pragma once

#include <emmintrin.h>
#include <smmintrin.h>

#include <cstdint>

namespace kelzi {
// Internal linkage: included by translation units built with different
// instruction sets, and no copy may stand in for another.
namespace {

template <uint16_t Low, uint16_t High>
struct WordClampSse2 {
  static __m128i limit(__m128i v) {
    const __m128i lo = _mm_set1_epi16(static_cast<int16_t>(Low));
    const __m128i hi = _mm_set1_epi16(static_cast<int16_t>(High));
    v = _mm_add_epi16(_mm_subs_epu16(v, lo), lo);
    return _mm_sub_epi16(v, _mm_subs_epu16(v, hi));
  }
};

template <uint16_t Low, uint16_t High>
struct WordClampSse41 {
  static __m128i limit(__m128i v) {
    const __m128i lo = _mm_set1_epi16(static_cast<int16_t>(Low));
    const __m128i hi = _mm_set1_epi16(static_cast<int16_t>(High));
    return _mm_min_epu16(_mm_max_epu16(v, lo), hi);
  }
};

}  // namespace
}  // namespace kelzi
