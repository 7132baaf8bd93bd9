// Unsigned 16-bit limits of eight words to [Low, High], the SSE2 form of the
// clamped writer variants: saturating subtraction, max(v, lo) = (v -sat lo) +
// lo, min(v, hi) = v - (v -sat hi). word_clamp_sse41.h holds the SSE4.1 form
// (same results). Include only from SIMD kernel files.
#pragma once

#include <emmintrin.h>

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

}  // namespace
}  // namespace kelzi
