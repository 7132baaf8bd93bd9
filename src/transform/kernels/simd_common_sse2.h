// Small SSE2 building blocks shared by the transform kernels. Included only by
// the kernel files; everything has internal linkage, so a file compiled with a
// wider instruction set gets its own copy.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace kelzi::simd {
namespace {

// A 32-bit lane whose low word is lo and high word is hi, in every lane: the
// operand of a multiply-add against interleaved pairs (x_lo, x_hi).
inline __m128i pairConst(int16_t lo, int16_t hi) {
  return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                                             (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16)));
}

// Transposes eight rows of eight 16-bit values.
inline void transpose8x8Epi16(__m128i r[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Transposes four rows of four 32-bit values.
inline void transpose4x4Epi32(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(t0, t1);
  r1 = _mm_unpackhi_epi64(t0, t1);
  r2 = _mm_unpacklo_epi64(t2, t3);
  r3 = _mm_unpackhi_epi64(t2, t3);
}

// Lane-wise select: a where mask is all ones, else b.
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Sign-extends the low or high four 16-bit lanes to 32 bits.
inline __m128i widenLo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
inline __m128i widenHi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

// Low 32 bits of x * c for constants 0 <= c < 2^15, from 16-bit partial
// products (SSE2 has no 32-bit lane multiply). The constant vector holds c in
// both 16-bit halves of each lane.
struct MulPartialProducts {
  static __m128i constant(int16_t c) { return _mm_set1_epi16(c); }
  static __m128i constants(int16_t c0, int16_t c1, int16_t c2, int16_t c3) {
    return _mm_setr_epi16(c0, c0, c1, c1, c2, c2, c3, c3);
  }
  static __m128i mul(__m128i x, __m128i c) {
    const __m128i lo = _mm_mullo_epi16(x, c);      // lo16(xl*c) | lo16(xh*c) << 16
    const __m128i carry = _mm_mulhi_epu16(x, c);   // hi16(xl*c) in the low word
    return _mm_add_epi32(lo, _mm_slli_epi32(carry, 16));
  }
};

}  // namespace
}  // namespace kelzi::simd
