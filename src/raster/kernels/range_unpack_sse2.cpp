// SSE2 form of the range-scaled YCbCr 4:2:2 pair kernel (the vector word rule,
// every code form); the precise rule and factors above 32767 take the scalar form.
#include <emmintrin.h>

#include "raster/kernels/range_unpack.h"
#include "raster/kernels/simd_sample_limits_sse2.h"

namespace kelzi {

namespace {

// ((x * f + round) >> shift) + bias for eight signed samples, saturated to
// 16 bits, plus 32768: words on the 16-bit scale.
inline __m128i scaledWords(__m128i x, __m128i factor, __m128i round, int shift, __m128i bias) {
  const __m128i lo = _mm_mullo_epi16(x, factor);
  const __m128i hi = _mm_mulhi_epi16(x, factor);
  __m128i a = _mm_unpacklo_epi16(lo, hi);
  __m128i b = _mm_unpackhi_epi16(lo, hi);
  const __m128i count = _mm_cvtsi32_si128(shift);
  a = _mm_add_epi32(_mm_sra_epi32(_mm_add_epi32(a, round), count), bias);
  b = _mm_add_epi32(_mm_sra_epi32(_mm_add_epi32(b, round), count), bias);
  return _mm_xor_si128(_mm_packs_epi32(a, b), _mm_set1_epi16(static_cast<short>(0x8000)));
}

// Codes at depth D of eight 16-bit-scale words.
inline __m128i codesOf(__m128i u, const RangeUnpackFormat& fmt) {
  const int d = fmt.bitDepth;
  const __m128i down = _mm_cvtsi32_si128(16 - d);
  switch (fmt.form) {
    case RangeCodeForm::kHalfUp:
      return _mm_srl_epi16(_mm_adds_epu16(u, _mm_set1_epi16(static_cast<short>(1 << (15 - d)))), down);
    case RangeCodeForm::kTruncate:
      return _mm_srl_epi16(u, down);
    case RangeCodeForm::kTenBitsFirst:
      if (d >= 12) return _mm_srli_epi16(u, 4);
      if (d == 10) return _mm_srli_epi16(u, 6);
      return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(u, 6), _mm_set1_epi16(2)), 2);
  }
  return u;
}

}  // namespace

void unpackRange422LineSse2(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt, const LineOutput& out) {
  const RangeLevels& l = fmt.levels;
  const bool served = !fmt.precise && !fmt.clearLowBit && (fmt.bitDepth == 8 || fmt.bitDepth == 10 ||
                                                             fmt.bitDepth == 12) &&
                      l.halfRange >= 0 && l.halfRange <= 32767 && l.halfExcursion >= 0 && l.halfExcursion <= 32767;
  if (!served) {
    unpackRange422Line(src, pairs, fmt, out);
    return;
  }
  const SimdLimits lim(fmt.limits);
  const __m128i h = _mm_set1_epi16(static_cast<short>(l.halfRange));
  const __m128i c = _mm_set1_epi16(static_cast<short>(l.halfExcursion));
  const __m128i lumaRound = _mm_set1_epi32(4096), chromaRound = _mm_set1_epi32(2048);
  const __m128i lumaBias = _mm_set1_epi32(l.blackBias), chromaBias = _mm_setzero_si128();
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = loadBytes(src + 8 * k + 16 * i);
    __m128i y0, y1, c0, c1;
    if (fmt.chromaFirst) {
      y0 = oddLanes(v[0], v[1]), y1 = oddLanes(v[2], v[3]);
      c0 = evenLanes(v[0], v[1]), c1 = evenLanes(v[2], v[3]);
    } else {
      y0 = evenLanes(v[0], v[1]), y1 = evenLanes(v[2], v[3]);
      c0 = oddLanes(v[0], v[1]), c1 = oddLanes(v[2], v[3]);
    }
    auto luma = [&](__m128i x) { return lim.luma(codesOf(scaledWords(x, h, lumaRound, 13, lumaBias), fmt)); };
    auto chroma = [&](__m128i x) {
      return lim.chroma(codesOf(scaledWords(x, c, chromaRound, 12, chromaBias), fmt));
    };
    storeSamples(out.luma + 2 * k, luma(y0));
    storeSamples(out.luma + 2 * k + 8, luma(y1));
    storeSamples(out.c1 + k, chroma(evenLanes(c0, c1)));
    storeSamples(out.c2 + k, chroma(oddLanes(c0, c1)));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
    unpackRange422Line(src + 8 * k, pairs - k, fmt, rest);
  }
}

}  // namespace kelzi
