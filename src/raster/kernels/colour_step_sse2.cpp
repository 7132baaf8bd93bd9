/*
 * Converts eight pixel pairs a step by interleaving the centred Cb and Cr, so that one
 * multiply-add yields a whole matrix row in 32 bits. The rounded corrections are packed to 16
 * bits, given their sign and applied to sixteen luma and eight samples of each chroma. The
 * remaining pairs go through the scalar form.
 */
#include <emmintrin.h>

#include "raster/kernels/colour_step.h"

namespace kelzi {

namespace {

// The two 16-bit coefficients of a row as one madd operand (low lane: Cb).
inline __m128i pairOperand(const int16_t (&c)[2]) {
  // Casting to uint16_t first keeps a negative low coefficient from sign-extending over the high
  // one.
  const uint32_t word = static_cast<uint16_t>(c[0]) | (uint32_t{static_cast<uint16_t>(c[1])} << 16);
  return _mm_set1_epi32(static_cast<int32_t>(word));
}

// (c0 * dcb + c1 * dcr + round) >> shift for 8 pairs, as 8 signed 16-bit lanes.
inline __m128i rowCorrection(__m128i lo, __m128i hi, __m128i coeffs, __m128i round, int shift) {
  __m128i a = _mm_add_epi32(_mm_madd_epi16(lo, coeffs), round);
  __m128i b = _mm_add_epi32(_mm_madd_epi16(hi, coeffs), round);
  a = _mm_sra_epi32(a, _mm_cvtsi32_si128(shift));
  b = _mm_sra_epi32(b, _mm_cvtsi32_si128(shift));
  // Packing restores pair order, a holding pairs 0 to 3 and b pairs 4 to 7. For inputs up to 4095
  // the corrections fit 16 bits, so the saturation does not alter them.
  return _mm_packs_epi32(a, b);
}

}  // namespace

void colourStepPairsSse2(const ColourStepCoefficients& k, uint16_t* luma, uint16_t* cb,
                         uint16_t* cr, uint32_t pairs, int32_t offset, int32_t maxValue) {
  const __m128i off = _mm_set1_epi16(static_cast<int16_t>(offset));
  const __m128i sign = _mm_set1_epi16(k.sign);
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_set1_epi16(static_cast<int16_t>(maxValue));
  const __m128i round17 = _mm_set1_epi32(65536);
  const __m128i round18 = _mm_set1_epi32(131072);
  const __m128i cy = pairOperand(k.luma);
  const __m128i ccb = pairOperand(k.cb);
  const __m128i ccr = pairOperand(k.cr);
  uint32_t i = 0;
  for (; i + 8 <= pairs; i += 8) {
    const __m128i vcb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + i));
    const __m128i vcr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + i));
    const __m128i dcb = _mm_sub_epi16(vcb, off);
    const __m128i dcr = _mm_sub_epi16(vcr, off);
    // Cb goes into the low lane of each 32-bit element to meet the low coefficient from
    // pairOperand.
    const __m128i lo = _mm_unpacklo_epi16(dcb, dcr);
    const __m128i hi = _mm_unpackhi_epi16(dcb, dcr);
    const __m128i dy = _mm_mullo_epi16(rowCorrection(lo, hi, cy, round17, 17), sign);
    const __m128i dCb = _mm_mullo_epi16(rowCorrection(lo, hi, ccb, round18, 18), sign);
    const __m128i dCr = _mm_mullo_epi16(rowCorrection(lo, hi, ccr, round18, 18), sign);
    __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 2 * i));
    __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 2 * i + 8));
    // Each correction is doubled up because two neighbouring luma samples share one chroma pair.
    y0 = _mm_sub_epi16(y0, _mm_unpacklo_epi16(dy, dy));
    y1 = _mm_sub_epi16(y1, _mm_unpackhi_epi16(dy, dy));
    // Signed limits suffice: inputs up to 4095 stay well inside the signed range, and a result
    // below zero must read as negative to be raised to 0. maxValue must therefore fit a signed
    // 16-bit lane.
    y0 = _mm_min_epi16(_mm_max_epi16(y0, zero), top);
    y1 = _mm_min_epi16(_mm_max_epi16(y1, zero), top);
    const __m128i ocb = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(vcb, dCb), zero), top);
    const __m128i ocr = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(vcr, dCr), zero), top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + 2 * i), y0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + 2 * i + 8), y1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + i), ocb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + i), ocr);
  }
  // Luma advances two samples per pair, chroma one. With no pairs left the scalar loop does
  // nothing.
  colourStepPairsScalar(k, luma + 2 * i, cb + i, cr + i, pairs - i, offset, maxValue);
}

}  // namespace kelzi
