// The SSE4.1 multiply policy of the 32-bit transform kernels: the 32-bit lane
// multiply keeps the low 32 bits of each product. Include only from files
// compiled for SSE4.1; internal linkage.
#pragma once

#include <smmintrin.h>

#include <cstdint>

namespace kelzi::simd {
namespace {

struct MulLane32 {
  static __m128i constant(int16_t c) { return _mm_set1_epi32(c); }
  static __m128i constants(int16_t c0, int16_t c1, int16_t c2, int16_t c3) {
    return _mm_setr_epi32(c0, c1, c2, c3);
  }
  static __m128i mul(__m128i x, __m128i c) { return _mm_mullo_epi32(x, c); }
};

}  // namespace
}  // namespace kelzi::simd
