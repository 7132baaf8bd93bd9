// AVX2 inverse 8-bit DCT of two neighbouring blocks at once: the first block in
// the low 128 bits of every register, the second in the high 128 bits. Every
// step works within its 128-bit half with the scalar twin's arithmetic, so each
// block gets the words of the scalar twin. The loops are unrolled, so the
// rows stay in registers.
#include <immintrin.h>

#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/simd_common_avx2.h"

namespace kelzi {
namespace {

// 16-bit lanes: wrapping sums; each product (x * c + 2^(S-1)) >> S, saturated.
// A Q15 product is one rounding high multiply, exact for these positive
// constants. A Q14 or Q13 constant c is split into its whole part n = c >> S
// and a Q15 remainder: n * x + mulhrs(x, (c - n 2^S) 2^(15-S)) is the same
// rounded value, since n x 2^S drops out of the rounding. The whole part is
// added with saturation; the remainder has the sign of x, so a saturated
// 2x saturates the sum exactly as the exact sum would.
struct Vector16x2 {
  using V = __m256i;
  static V add(V a, V b) { return _mm256_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    if (S == 15) return _mm256_mulhrs_epi16(x, _mm256_set1_epi16(c));
    const int whole = c >> S;
    const V rest = _mm256_mulhrs_epi16(x, _mm256_set1_epi16(static_cast<int16_t>((c - (whole << S)) << (15 - S))));
    if (whole == 0) return rest;
    V w = x;
    for (int i = 1; i < whole; ++i) w = _mm256_adds_epi16(w, x);
    return _mm256_adds_epi16(w, rest);
  }
  static V halfMul(V x, int16_t c) { return mul<15>(x, c); }
};

}  // namespace

void inverseDct8PairAvx2(const int16_t* coeffs, uint16_t* out, int storeShift) {
  const __m256i lo = _mm256_set1_epi16(-1024), hi = _mm256_set1_epi16(1023);
  const __m256i kLowRows = _mm256_setr_epi16(32767, 32767, 19200, 19200, 19200, 19200, 19200, 19200, 32767, 32767,
                                             19200, 19200, 19200, 19200, 19200, 19200);
  const __m256i kHighRows = _mm256_setr_epi16(19200, 19200, 8, 8, 8, 8, 8, 8, 19200, 19200, 8, 8, 8, 8, 8, 8);
  __m256i a[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 64 + 8 * k));
    const __m256i row = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    const __m256i x2 = _mm256_slli_epi16(_mm256_min_epi16(_mm256_max_epi16(row, lo), hi), 5);
    a[k] = _mm256_srai_epi16(_mm256_sub_epi16(x2, _mm256_mulhi_epi16(x2, k < 2 ? kLowRows : kHighRows)), 1);
  }
  __m256i p[8], z[8];
  idct::butterfly<Vector16x2>(a, p);  // p[x]: lanes are the word positions
  simd256::transpose8x8Epi16(p);                 // p[c]: lanes are the output columns
  idct::butterfly<Vector16x2>(p, z);
  const __m256i evenAdd = _mm256_set1_epi16(8224), oddAdd = _mm256_set1_epi16(8223);
  const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi16(255);
  const __m128i store = _mm_cvtsi32_si128(storeShift);
#pragma GCC unroll 8
  for (int y = 0; y < 8; ++y) {
    __m256i s = _mm256_srai_epi16(_mm256_add_epi16(z[y], (y & 1) ? oddAdd : evenAdd), 6);
    s = _mm256_sll_epi16(_mm256_min_epi16(_mm256_max_epi16(s, zero), max), store);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm256_castsi256_si128(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64 + 8 * y), _mm256_extracti128_si256(s, 1));
  }
}

}  // namespace kelzi
