// AVX2 inverse 10/12-bit DCT of two neighbouring blocks in 16-bit lanes: the
// first block in the low 128 bits of every register, the second in the high
// 128 bits. The 32-bit transform's values fit 16 bits whenever the
// coefficients and the first pass's results stay within the bounds checked
// here; then each step below forms exactly the 32-bit step's value, at twice
// the lanes. A pair outside the bounds goes through the 32-bit kernel, one
// block at a time.
//
// What makes the steps exact:
// - The butterfly adds its input 0 to every output and to nothing else, so it
//   runs with input 0 set to zero and input 0 is added at the end: the first
//   pass halves the sum with rounding up ((a + b + 1) >> 1 by an unsigned
//   average of sign-flipped words, never outside 16 bits), the second pass
//   adds it with saturation, and a saturated sum clamps to the same sample.
// - Every other value of the butterfly is at most 5.03 times the largest of
//   its inputs 1..7 in magnitude, plus less than 16 from the roundings, so
//   inputs up to kRestBound keep each one inside 16 bits.
// - A Q15 product (x * c + 2^14) >> 15 is one rounding high multiply; a Q14 or
//   Q13 one is its whole part n x plus a rounding high multiply by the rest
//   (n x 2^S drops out of the rounding); the second pass's products of half
//   the argument, ((x >> 1) c + 2^13) >> 14, are that of x with its low bit
//   cleared.
// - The prescale (x T + 1024) >> 11 is W x plus a rounding high multiply, with
//   (W, R) = (8, 0), (11, 10240) or (16, -16) for T = 16384, 23168, 32767.
// - The output step clamp((z + add) >> shift, 0, max) equals the same step on
//   z clamped to [-add, 32767 - add] first, where z + add fits 16 bits.
#include <immintrin.h>

#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/simd_common_avx2.h"

namespace kelzi {
namespace {

constexpr int16_t kRestBound = 6400;

template <bool kSecondPass>
struct Exact16x2 {
  using V = __m256i;
  static V add(V a, V b) { return _mm256_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  template <int S>
  static V mul(V x, int16_t c) {
    if (S == 15) return _mm256_mulhrs_epi16(x, _mm256_set1_epi16(c));
    const int whole = c >> S;
    const V rest = _mm256_mulhrs_epi16(x, _mm256_set1_epi16(static_cast<int16_t>((c - (whole << S)) << (15 - S))));
    V w = rest;
    for (int i = 0; i < whole; ++i) w = _mm256_add_epi16(w, x);
    return w;
  }
  static V halfMul(V x, int16_t c) {
    if (kSecondPass) return _mm256_mulhrs_epi16(_mm256_and_si256(x, _mm256_set1_epi16(-2)), _mm256_set1_epi16(c));
    return mul<15>(x, c);
  }
};

// (a + b + 1) >> 1 of signed words, for any two.
inline __m256i averageUp(__m256i a, __m256i b) {
  const __m256i flip = _mm256_set1_epi16(-32768);
  return _mm256_xor_si256(_mm256_avg_epu16(_mm256_xor_si256(a, flip), _mm256_xor_si256(b, flip)), flip);
}

// Non-zero where |x| exceeds `limit` (words as unsigned magnitudes, so that
// -32768 counts as 32768).
inline __m256i beyond(__m256i x, __m256i limit) { return _mm256_subs_epu16(_mm256_abs_epi16(x), limit); }

// Eight words as two halves: the low pair of columns and the other six.
inline __m256i split(int16_t low, int16_t other) {
  return _mm256_setr_epi16(low, low, other, other, other, other, other, other, low, low, other, other, other, other,
                           other, other);
}

}  // namespace

void inverseDctHighPairAvx2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  // A pair whose values leave the 16-bit bounds takes the 32-bit kernel.
  auto thirtyTwoBit = [&] {
    inverseDctHighAvx2(coeffs, out, step);
    inverseDctHighAvx2(coeffs + 64, out + 64, step);
  };
  __m256i x[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coeffs + 64 + 8 * k));
    x[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
  }
  // Row 0 only has to give a prescaled value inside 16 bits; rows 1..7 must
  // stay within kRestBound after the prescale.
  const __m256i limit0 = split(4095, 2896), limit1 = split(800, 565), limitOther = split(565, 399);
  __m256i over = _mm256_or_si256(beyond(x[0], limit0), beyond(x[1], limit1));
#pragma GCC unroll 8
  for (int k = 2; k < 8; ++k) over = _mm256_or_si256(over, beyond(x[k], limitOther));
  if (!_mm256_testz_si256(over, over)) return thirtyTwoBit();

  const __m256i wholeLow = split(8, 11), restLow = split(0, 10240);
  const __m256i wholeOther = split(11, 16), restOther = split(10240, -16);
  __m256i a[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const __m256i w = k < 2 ? wholeLow : wholeOther, r = k < 2 ? restLow : restOther;
    a[k] = _mm256_add_epi16(_mm256_mullo_epi16(x[k], w), _mm256_mulhrs_epi16(x[k], r));
  }
  const __m256i zero = _mm256_setzero_si256();
  __m256i in[8] = {zero, a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
  __m256i p[8];
  idct::butterfly<Exact16x2<false>>(in, p);
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) p[i] = averageUp(a[0], p[i]);  // p[x]: lanes are the word positions
  simd256::transpose8x8Epi16(p);                            // p[c]: lanes are the output columns

  const __m256i restBound = _mm256_set1_epi16(kRestBound);
  over = beyond(p[1], restBound);
#pragma GCC unroll 8
  for (int j = 2; j < 8; ++j) over = _mm256_or_si256(over, beyond(p[j], restBound));
  if (!_mm256_testz_si256(over, over)) return thirtyTwoBit();

  const __m256i dc = p[0];
  p[0] = zero;
  __m256i z[8];
  idct::butterfly<Exact16x2<true>>(p, z);
  const __m128i shift = _mm_cvtsi32_si128(step.shift), store = _mm_cvtsi32_si128(step.storeShift);
  const __m256i maxValue = _mm256_set1_epi16(step.maxValue);
  const __m256i add14 = _mm256_set1_epi16(static_cast<int16_t>(step.addRows14));
  const __m256i addOther = _mm256_set1_epi16(static_cast<int16_t>(step.addOtherRows));
  const __m256i low14 = _mm256_set1_epi16(static_cast<int16_t>(-step.addRows14));
  const __m256i lowOther = _mm256_set1_epi16(static_cast<int16_t>(-step.addOtherRows));
  const __m256i high14 = _mm256_set1_epi16(static_cast<int16_t>(32767 - step.addRows14));
  const __m256i highOther = _mm256_set1_epi16(static_cast<int16_t>(32767 - step.addOtherRows));
#pragma GCC unroll 8
  for (int y = 0; y < 8; ++y) {
    const bool row14 = y == 1 || y == 4;
    __m256i s = _mm256_adds_epi16(dc, z[y]);
    s = _mm256_min_epi16(_mm256_max_epi16(s, row14 ? low14 : lowOther), row14 ? high14 : highOther);
    s = _mm256_sra_epi16(_mm256_add_epi16(s, row14 ? add14 : addOther), shift);
    s = _mm256_sll_epi16(_mm256_min_epi16(s, maxValue), store);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * y), _mm256_castsi256_si128(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64 + 8 * y), _mm256_extracti128_si256(s, 1));
  }
}

}  // namespace kelzi
