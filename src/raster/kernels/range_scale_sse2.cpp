/*
 * Scales eight samples per step: 16-bit differences are multiplied into 32-bit products, rounded,
 * shifted and packed back with saturation. The remainder goes to the scalar twin.
 */
#include <emmintrin.h>

#include "raster/kernels/range_scale.h"

namespace kelzi {

void rangeScaleWordsSse2(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule) {
  const __m128i black = _mm_set1_epi16(static_cast<short>(rule.black14));
  const __m128i scale = _mm_set1_epi16(static_cast<short>(rule.scale14));
  const __m128i rounding = _mm_set1_epi32(rule.rounding);
  const __m128i top = _mm_set1_epi16(0x7FFF);
  const __m128i inShift = _mm_cvtsi32_si128(rule.inputShift);
  const __m128i outShift = _mm_cvtsi32_si128(static_cast<int>(rule.shift));
  // Without clamping these are the full int16 range, so the min and max below change nothing and
  // the loop needs no branch.
  const __m128i low = _mm_set1_epi16(rule.clamp ? rule.low : -32768);
  const __m128i high = _mm_set1_epi16(rule.clamp ? rule.high : 32767);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i x = _mm_srl_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), inShift);
    // Samples of 32768 and more (sign bit set) become 32767.
    const __m128i above = _mm_srai_epi16(x, 15);
    x = _mm_or_si128(_mm_andnot_si128(above, x), _mm_and_si128(above, top));
    // x is 0..32767 here, so with black14 up to 32767 the difference fits a signed lane.
    const __m128i d = _mm_sub_epi16(x, black);
    // Low and high product halves, interleaved below into full 32-bit products; the signed
    // multiply is why scale14 must stay below 32768.
    const __m128i lo = _mm_mullo_epi16(d, scale);
    const __m128i hi = _mm_mulhi_epi16(d, scale);
    const __m128i p0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), rounding), outShift);
    const __m128i p1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), rounding), outShift);
    __m128i out = _mm_packs_epi32(p0, p1);
    out = _mm_min_epi16(_mm_max_epi16(out, low), high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  if (i < n) rangeScaleWordsScalar(src + i, dst + i, n - i, rule);
}

}  // namespace kelzi
