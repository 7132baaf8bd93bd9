// Unsigned 16-bit limits of eight words to [Low, High], the SSE4.1 form of the
// clamped writer variants: unsigned word minimum and maximum (the same results
// as word_clamp_sse2.h). Include only from files built for SSE4.1.
#pragma once

#include <smmintrin.h>

#include <cstdint>

namespace kelzi {
// Internal linkage: included by translation units built with different
// instruction sets, and no copy may stand in for another.
namespace {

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
