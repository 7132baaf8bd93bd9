// The vector 10/12-bit inverse DCT over a multiply policy, shared by the SSE2
// and SSE4.1 kernel files. Internal linkage; see simd_common_sse2.h.
#pragma once

#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/simd_common_sse2.h"

namespace kelzi::simd {
namespace {

// 32-bit lanes over a multiply policy; see the scalar twin for the passes.
template <class Mul, bool kSecondPass>
struct Vector32 {
  using V = __m128i;
  static V add(V a, V b) { return _mm_add_epi32(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi32(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    return _mm_srai_epi32(_mm_add_epi32(Mul::mul(x, Mul::constant(c)), _mm_set1_epi32(1 << (S - 1))), S);
  }
  static V halfMul(V x, int16_t c) { return kSecondPass ? mul<14>(_mm_srai_epi32(x, 1), c) : mul<15>(x, c); }
};

template <class Mul>
inline void inverseDctHighBlock(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  __m128i a[2][8];  // a[half of the word positions][stored row]
  for (int k = 0; k < 8; ++k) {
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    const int16_t tLow = k < 2 ? 16384 : 23168, tHigh = k < 2 ? 23168 : 32767;
    // Word positions 0 and 1 take the low-pair factor, the others the high one;
    // the second word of each pair adds the rounding constant.
    const __m128i t0 = _mm_setr_epi16(tLow, 1024, tLow, 1024, tHigh, 1024, tHigh, 1024);
    const __m128i t1 = _mm_setr_epi16(tHigh, 1024, tHigh, 1024, tHigh, 1024, tHigh, 1024);
    const __m128i one = _mm_set1_epi16(1);
    a[0][k] = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(row, one), t0), 11);
    a[1][k] = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(row, one), t1), 11);
  }
  __m128i o[2][8];
  idct::butterfly<Vector32<Mul, false>>(a[0], o[0]);
  idct::butterfly<Vector32<Mul, false>>(a[1], o[1]);
  const __m128i one32 = _mm_set1_epi32(1);
  __m128i p[8];  // p[x]: lanes are the word positions
  for (int x = 0; x < 8; ++x) {
    p[x] = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(o[0][x], one32), 1),
                           _mm_srai_epi32(_mm_add_epi32(o[1][x], one32), 1));
  }
  transpose8x8Epi16(p);  // p[c]: lanes are the output columns
  __m128i in2[2][8];
  for (int j = 0; j < 8; ++j) {
    in2[0][j] = widenLo(p[j]);
    in2[1][j] = widenHi(p[j]);
  }
  __m128i z[2][8];
  idct::butterfly<Vector32<Mul, true>>(in2[0], z[0]);
  idct::butterfly<Vector32<Mul, true>>(in2[1], z[1]);
  const __m128i shift = _mm_cvtsi32_si128(step.shift), store = _mm_cvtsi32_si128(step.storeShift);
  const __m128i maxValue = _mm_set1_epi16(step.maxValue), zero = _mm_setzero_si128();
  for (int y = 0; y < 8; ++y) {
    const __m128i add = _mm_set1_epi32((y == 1 || y == 4) ? step.addRows14 : step.addOtherRows);
    __m128i s = _mm_packs_epi32(_mm_sra_epi32(_mm_add_epi32(z[0][y], add), shift),
                                _mm_sra_epi32(_mm_add_epi32(z[1][y], add), shift));
    s = _mm_min_epi16(_mm_max_epi16(s, zero), maxValue);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm_sll_epi16(s, store));
  }
}

}  // namespace
}  // namespace kelzi::simd
