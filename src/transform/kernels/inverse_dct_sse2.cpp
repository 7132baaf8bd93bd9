// SSE2 inverse DCT kernels: the 16-bit 8-bit transform and the 32-bit 10/12-bit
// transform with products formed from 16-bit partial products.
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/inverse_dct_simd.h"

namespace kelzi {
namespace {

using namespace simd;

// sat16((x * c + 2^(s-1)) >> s): one multiply-add of (x, 1) against (c, 2^(s-1)).
template <int S>
inline __m128i mul16(__m128i x, __m128i constPair) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(x, one), constPair);
  const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(x, one), constPair);
  return _mm_packs_epi32(_mm_srai_epi32(lo, S), _mm_srai_epi32(hi, S));
}

void butterfly16(const __m128i i[8], __m128i o[8]) {
  const __m128i c4 = pairConst(23170, 1 << 14), k2 = pairConst(17734, 1 << 14),
                k6 = pairConst(21407, 1 << 13), k1 = pairConst(16705, 1 << 14),
                k3 = pairConst(19705, 1 << 14), k5 = pairConst(29490, 1 << 14),
                k7 = pairConst(20995, 1 << 12);
  const __m128i t23 = mul16<15>(_mm_add_epi16(i[2], i[3]), c4);
  const __m128i t56 = mul16<15>(_mm_add_epi16(i[5], i[6]), c4);
  const __m128i s46 = _mm_add_epi16(i[4], i[6]);
  const __m128i t47 = mul16<15>(_mm_add_epi16(_mm_add_epi16(i[5], i[7]), s46), c4);
  const __m128i e0 = _mm_add_epi16(i[0], i[1]), e1 = _mm_sub_epi16(i[0], i[1]);
  const __m128i v = mul16<15>(_mm_add_epi16(i[2], t23), k2);
  const __m128i u = mul16<14>(_mm_sub_epi16(i[2], t23), k6);
  const __m128i p = _mm_add_epi16(i[4], t56), m = _mm_sub_epi16(i[4], t56);
  const __m128i q = mul16<15>(_mm_add_epi16(s46, t47), k2);
  const __m128i r = mul16<14>(_mm_sub_epi16(s46, t47), k6);
  const __m128i h0 = mul16<15>(_mm_add_epi16(p, q), k1);
  const __m128i h1 = mul16<15>(_mm_add_epi16(m, r), k3);
  const __m128i h2 = mul16<15>(_mm_sub_epi16(m, r), k5);
  const __m128i h3 = mul16<13>(_mm_sub_epi16(p, q), k7);
  const __m128i g0 = _mm_add_epi16(e0, v), g1 = _mm_add_epi16(e1, u);
  const __m128i g2 = _mm_sub_epi16(e1, u), g3 = _mm_sub_epi16(e0, v);
  o[0] = _mm_add_epi16(g0, h0);
  o[1] = _mm_add_epi16(g1, h1);
  o[2] = _mm_add_epi16(g2, h2);
  o[3] = _mm_add_epi16(g3, h3);
  o[4] = _mm_sub_epi16(g3, h3);
  o[5] = _mm_sub_epi16(g2, h2);
  o[6] = _mm_sub_epi16(g1, h1);
  o[7] = _mm_sub_epi16(g0, h0);
}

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
  butterfly16(a, p);     // p[x]: lanes are the word positions
  transpose8x8Epi16(p);  // p[c]: lanes are the output columns
  butterfly16(p, z);
  const __m128i evenAdd = _mm_set1_epi16(8224), oddAdd = _mm_set1_epi16(8223);
  const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(255);
  const __m128i store = _mm_cvtsi32_si128(storeShift);
  for (int y = 0; y < 8; ++y) {
    __m128i s = _mm_srai_epi16(_mm_add_epi16(z[y], (y & 1) ? oddAdd : evenAdd), 6);
    s = _mm_min_epi16(_mm_max_epi16(s, zero), max);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm_sll_epi16(s, store));
  }
}

void inverseDctHighSse2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  inverseDctHighBlock<MulPartialProducts>(coeffs, out, step);
}

}  // namespace kelzi
