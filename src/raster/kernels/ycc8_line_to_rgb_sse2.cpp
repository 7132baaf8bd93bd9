// SSE2 form of the 8-bit line colour kernel: eight pixels (four chroma pairs
// and the pair after them) per step, the rest through the scalar twin.
#include <emmintrin.h>

#include "raster/kernels/ycc8_line_to_rgb.h"

namespace kelzi {

namespace {

inline __m128i load4(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// x * 257 in 32-bit lanes.
inline __m128i times257(__m128i x) { return _mm_add_epi32(_mm_slli_epi32(x, 8), x); }

struct TermVectors {
  __m128i r, g, b;
};

// The terms of four pairs: Cb, Cr words interleaved and centred, one
// multiply-add of 16-bit pairs per term.
inline TermVectors termsOf(const uint16_t* cb, const uint16_t* cr, __m128i centre, __m128i kG, __m128i kB,
                           __m128i kR) {
  const __m128i pairs = _mm_sub_epi16(_mm_unpacklo_epi16(load4(cb), load4(cr)), centre);
  return {times257(_mm_madd_epi16(pairs, kR)), times257(_mm_madd_epi16(pairs, kG)),
          times257(_mm_madd_epi16(pairs, kB))};
}

// Pixel terms of eight pixels: pair k for the even pixels, the rounded mean
// with pair k + 1 for the odd ones.
inline void pixelTerms(__m128i t, __m128i next, __m128i one, __m128i& low, __m128i& high) {
  const __m128i odd = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(t, next), one), 1);
  low = _mm_unpacklo_epi32(t, odd);
  high = _mm_unpackhi_epi32(t, odd);
}

// (v >> 13) limited to 0..65535, eight lanes as words.
inline __m128i narrow(__m128i low, __m128i high, __m128i bias32, __m128i flip16) {
  const __m128i l = _mm_sub_epi32(_mm_srai_epi32(low, 13), bias32);
  const __m128i h = _mm_sub_epi32(_mm_srai_epi32(high, 13), bias32);
  return _mm_xor_si128(_mm_packs_epi32(l, h), flip16);
}

}  // namespace

void ycc8LineToRgbSse2(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                       const uint16_t* cr, uint32_t pixels, uint16_t* red, uint16_t* green, uint16_t* blue) {
  const uint32_t pairs = (pixels + 1) / 2;
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i kG = _mm_set1_epi32((int32_t(uint16_t(matrix.greenFromCr)) << 16) | uint16_t(matrix.greenFromCb));
  const __m128i kB = _mm_set1_epi32(uint16_t(matrix.blue));
  const __m128i kR = _mm_set1_epi32(int32_t(uint16_t(matrix.red)) << 16);
  const __m128i gain = _mm_set1_epi16(static_cast<int16_t>(lumaGain));
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi32(1);
  const __m128i round = _mm_set1_epi32(4096);
  const __m128i bias32 = _mm_set1_epi32(32768);
  const __m128i flip16 = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  uint32_t x = 0;
  // Pair x / 2 + 4, the look-ahead of pixel x + 7, must lie on the line.
  for (; x + 8 <= pixels && x / 2 + 4 < pairs; x += 8) {
    const uint32_t k = x / 2;
    const TermVectors t = termsOf(cb + k, cr + k, centre, kG, kB, kR);
    const TermVectors n = termsOf(cb + k + 1, cr + k + 1, centre, kG, kB, kR);
    __m128i rLow, rHigh, gLow, gHigh, bLow, bHigh;
    pixelTerms(t.r, n.r, one, rLow, rHigh);
    pixelTerms(t.g, n.g, one, gLow, gHigh);
    pixelTerms(t.b, n.b, one, bLow, bHigh);
    const __m128i y = _mm_mullo_epi16(load8(luma + x), gain);
    const __m128i lLow = _mm_add_epi32(_mm_slli_epi32(_mm_unpacklo_epi16(y, zero), 13), round);
    const __m128i lHigh = _mm_add_epi32(_mm_slli_epi32(_mm_unpackhi_epi16(y, zero), 13), round);
    store8(red + x, narrow(_mm_add_epi32(lLow, rLow), _mm_add_epi32(lHigh, rHigh), bias32, flip16));
    store8(green + x, narrow(_mm_sub_epi32(lLow, gLow), _mm_sub_epi32(lHigh, gHigh), bias32, flip16));
    store8(blue + x, narrow(_mm_add_epi32(lLow, bLow), _mm_add_epi32(lHigh, bHigh), bias32, flip16));
  }
  if (x < pixels) ycc8LineToRgbFrom(matrix, lumaGain, luma, cb, cr, x, pixels, red, green, blue);
}

}  // namespace kelzi
