// AVX2 inverse 8-bit DCT of two neighbouring blocks at once: the first block in
// the low 128 bits of every register, the second in the high 128 bits. Every
// step works within its 128-bit half exactly as the SSE2 kernel does, so each
// block gets the words of the scalar twin.
#include <immintrin.h>

#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/inverse_dct_kernels.h"

namespace kelzi {
namespace {

inline __m256i pairConst(int16_t lo, int16_t hi) {
  return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                                                (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16)));
}

// 16-bit lanes: wrapping sums; each product rounded by one multiply-add of
// (x, 1) against (c, 2^(S-1)), shifted and packed with signed saturation.
struct Vector16x2 {
  using V = __m256i;
  static V add(V a, V b) { return _mm256_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    const __m256i one = _mm256_set1_epi16(1), pair = pairConst(c, 1 << (S - 1));
    const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(x, one), pair);
    const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(x, one), pair);
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, S), _mm256_srai_epi32(hi, S));
  }
  static V halfMul(V x, int16_t c) { return mul<15>(x, c); }
};

// Transposes the 8x8 words of each 128-bit half.
inline void transposeHalves(__m256i r[8]) {
  const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  r[0] = _mm256_unpacklo_epi64(b0, b4);
  r[1] = _mm256_unpackhi_epi64(b0, b4);
  r[2] = _mm256_unpacklo_epi64(b1, b5);
  r[3] = _mm256_unpackhi_epi64(b1, b5);
  r[4] = _mm256_unpacklo_epi64(b2, b6);
  r[5] = _mm256_unpackhi_epi64(b2, b6);
  r[6] = _mm256_unpacklo_epi64(b3, b7);
  r[7] = _mm256_unpackhi_epi64(b3, b7);
}

}  // namespace

void inverseDct8PairAvx2(const int16_t* coeffs, uint16_t* out, int storeShift) {
  const __m256i lo = _mm256_set1_epi16(-1024), hi = _mm256_set1_epi16(1023);
  const __m256i kLowRows = _mm256_setr_epi16(32767, 32767, 19200, 19200, 19200, 19200, 19200, 19200, 32767, 32767,
                                             19200, 19200, 19200, 19200, 19200, 19200);
  const __m256i kHighRows = _mm256_setr_epi16(19200, 19200, 8, 8, 8, 8, 8, 8, 19200, 19200, 8, 8, 8, 8, 8, 8);
  __m256i a[8];
  for (int k = 0; k < 8; ++k) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 64 + 8 * k));
    const __m256i row = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    const __m256i x2 = _mm256_slli_epi16(_mm256_min_epi16(_mm256_max_epi16(row, lo), hi), 5);
    a[k] = _mm256_srai_epi16(_mm256_sub_epi16(x2, _mm256_mulhi_epi16(x2, k < 2 ? kLowRows : kHighRows)), 1);
  }
  __m256i p[8], z[8];
  idct::butterfly<Vector16x2>(a, p);  // p[x]: lanes are the word positions
  transposeHalves(p);                 // p[c]: lanes are the output columns
  idct::butterfly<Vector16x2>(p, z);
  const __m256i evenAdd = _mm256_set1_epi16(8224), oddAdd = _mm256_set1_epi16(8223);
  const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi16(255);
  const __m128i store = _mm_cvtsi32_si128(storeShift);
  for (int y = 0; y < 8; ++y) {
    __m256i s = _mm256_srai_epi16(_mm256_add_epi16(z[y], (y & 1) ? oddAdd : evenAdd), 6);
    s = _mm256_sll_epi16(_mm256_min_epi16(_mm256_max_epi16(s, zero), max), store);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm256_castsi256_si128(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64 + 8 * y), _mm256_extracti128_si256(s, 1));
  }
}

}  // namespace kelzi
