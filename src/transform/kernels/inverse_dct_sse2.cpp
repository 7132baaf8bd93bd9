// SSE2 inverse DCT kernels: the 16-bit 8-bit transform and the 32-bit 10/12-bit
// transform with products formed from 16-bit partial products.
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/inverse_dct_simd_sse2.h"

namespace kelzi {
namespace {

using namespace simd;

// 16-bit lanes: wrapping sums; each product rounded by one multiply-add of
// (x, 1) against (c, 2^(S-1)), shifted and packed with signed saturation.
struct Vector16 {
  using V = __m128i;
  static V add(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    const __m128i one = _mm_set1_epi16(1), pair = pairConst(c, 1 << (S - 1));
    const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(x, one), pair);
    const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(x, one), pair);
    return _mm_packs_epi32(_mm_srai_epi32(lo, S), _mm_srai_epi32(hi, S));
  }
  static V halfMul(V x, int16_t c) { return mul<15>(x, c); }
};

}  // namespace

void inverseDct8Sse2(const int16_t* coeffs, uint16_t* out, int storeShift) {
  const __m128i lo = _mm_set1_epi16(-1024), hi = _mm_set1_epi16(1023);
  const __m128i kLowRows = _mm_setr_epi16(32767, 32767, 19200, 19200, 19200, 19200, 19200, 19200);
  const __m128i kHighRows = _mm_setr_epi16(19200, 19200, 8, 8, 8, 8, 8, 8);
  __m128i a[8];
  for (int k = 0; k < 8; ++k) {
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    const __m128i x2 = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(row, lo), hi), 5);
    a[k] = _mm_srai_epi16(_mm_sub_epi16(x2, _mm_mulhi_epi16(x2, k < 2 ? kLowRows : kHighRows)), 1);
  }
  __m128i p[8], z[8];
  idct::butterfly<Vector16>(a, p);     // p[x]: lanes are the word positions
  transpose8x8Epi16(p);  // p[c]: lanes are the output columns
  idct::butterfly<Vector16>(p, z);
  const __m128i evenAdd = _mm_set1_epi16(8224), oddAdd = _mm_set1_epi16(8223);
  const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(255);
  const __m128i store = _mm_cvtsi32_si128(storeShift);
  for (int y = 0; y < 8; ++y) {
    __m128i s = _mm_srai_epi16(_mm_add_epi16(z[y], (y & 1) ? oddAdd : evenAdd), 6);
    s = _mm_min_epi16(_mm_max_epi16(s, zero), max);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm_sll_epi16(s, store));
  }
}

void inverseDct8PairSse2(const int16_t* coeffs, uint16_t* out, int storeShift) {
  inverseDct8Sse2(coeffs, out, storeShift);
  inverseDct8Sse2(coeffs + 64, out + 64, storeShift);
}

void inverseDctHighSse2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  inverseDctHighBlock<MulPartialProducts>(coeffs, out, step);
}

void inverseDctHighPairSse2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  inverseDctHighSse2(coeffs, out, step);
  inverseDctHighSse2(coeffs + 64, out + 64, step);
}

}  // namespace kelzi
