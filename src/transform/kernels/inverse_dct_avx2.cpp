// AVX2 inverse 10/12-bit DCT kernel: all eight word positions of a pass in one
// register of 32-bit lanes, so each pass runs the butterfly once instead of
// twice. The arithmetic is that of the scalar twin, lane for lane. Every
// loop is unrolled, so the rows stay in registers instead of going through
// the stack between the steps.
#include <immintrin.h>

#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/simd_common_sse2.h"

namespace kelzi {
namespace {

template <bool kSecondPass>
struct Vector32x8 {
  using V = __m256i;
  static V add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(c)),
                                              _mm256_set1_epi32(1 << (S - 1))),
                             S);
  }
  static V halfMul(V x, int16_t c) { return kSecondPass ? mul<14>(_mm256_srai_epi32(x, 1), c) : mul<15>(x, c); }
};

// Eight 32-bit lanes to eight words with signed saturation.
inline __m128i packs(__m256i v) {
  return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

}  // namespace

void inverseDctHighAvx2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  __m256i a[8];  // a[stored row]: lanes are the word positions
  // Word positions 0 and 1 take the low factor of the row pair, the others its
  // high one; each product is rounded by 1024 and shifted by 11.
  const __m256i tFirst = _mm256_setr_epi32(16384, 16384, 23168, 23168, 23168, 23168, 23168, 23168);
  const __m256i tOther = _mm256_setr_epi32(23168, 23168, 32767, 32767, 32767, 32767, 32767, 32767);
  const __m256i round = _mm256_set1_epi32(1024);
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m256i row = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k)));
    a[k] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(row, k < 2 ? tFirst : tOther), round), 11);
  }
  __m256i o[8];
  idct::butterfly<Vector32x8<false>>(a, o);
  const __m256i one32 = _mm256_set1_epi32(1);
  __m128i p[8];  // p[x]: lanes are the word positions
#pragma GCC unroll 8
  for (int x = 0; x < 8; ++x) p[x] = packs(_mm256_srai_epi32(_mm256_add_epi32(o[x], one32), 1));
  simd::transpose8x8Epi16(p);  // p[c]: lanes are the output columns
  __m256i in2[8];
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) in2[j] = _mm256_cvtepi16_epi32(p[j]);
  __m256i z[8];
  idct::butterfly<Vector32x8<true>>(in2, z);
  const __m128i shift = _mm_cvtsi32_si128(step.shift), store = _mm_cvtsi32_si128(step.storeShift);
  const __m128i maxValue = _mm_set1_epi16(step.maxValue), zero = _mm_setzero_si128();
  const __m256i add14 = _mm256_set1_epi32(step.addRows14), addOther = _mm256_set1_epi32(step.addOtherRows);
#pragma GCC unroll 8
  for (int y = 0; y < 8; ++y) {
    const __m256i add = (y == 1 || y == 4) ? add14 : addOther;
    __m128i s = packs(_mm256_sra_epi32(_mm256_add_epi32(z[y], add), shift));
    s = _mm_min_epi16(_mm_max_epi16(s, zero), maxValue);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm_sll_epi16(s, store));
  }
}

}  // namespace kelzi
