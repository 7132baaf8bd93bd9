// SSE2 forms of the YCbCr 4:2:2 line kernels (8-bit bytes, 16-bit words; two-
// and three-sample pixels).
#include <emmintrin.h>

#include "raster/kernels/simd_sample_limits_sse2.h"
#include "raster/kernels/ycc422_alpha_simd_sse2.h"
#include "raster/kernels/ycc422_unpack.h"

namespace kelzi {

// Each step takes eight pairs, 32 bytes, and gives 16 luma and eight samples of each chroma. Up to
// seven pairs left over go to the scalar form, which keeps reads inside the run.
void unpackYcc8LineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                        const LineOutput& out) {
  const SimdLimits lim(fmt.limits);
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    const __m128i a = loadBytes(src + 4 * k);
    const __m128i b = loadBytes(src + 4 * k + 16);
    __m128i ya, yb, ca, cb;
    // The first byte of each two sits in the low half of its 16-bit lane, so the mask picks first
    // bytes and the shift picks second ones.
    if (fmt.chromaFirst) {
      ya = _mm_srli_epi16(a, 8); yb = _mm_srli_epi16(b, 8);
      ca = _mm_and_si128(a, lowByte); cb = _mm_and_si128(b, lowByte);
    } else {
      ya = _mm_and_si128(a, lowByte); yb = _mm_and_si128(b, lowByte);
      ca = _mm_srli_epi16(a, 8); cb = _mm_srli_epi16(b, 8);
    }
    // ca/cb hold Cb, Cr alternately in their 16-bit lanes.
    const __m128i cbv = evenLanes(ca, cb);
    const __m128i crv = oddLanes(ca, cb);
    storeSamples(out.luma + 2 * k, lim.luma(_mm_sll_epi16(ya, shift)));
    storeSamples(out.luma + 2 * k + 8, lim.luma(_mm_sll_epi16(yb, shift)));
    storeSamples(out.c1 + k, lim.chroma(_mm_sll_epi16(cbv, shift)));
    storeSamples(out.c2 + k, lim.chroma(_mm_sll_epi16(crv, shift)));
  }
  if (k < pairs) {
    // Alpha is null because the two-sample scalar loop does not write it.
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
    unpackYcc8LineScalar(src + 4 * k, pairs - k, fmt, rest);
  }
}

namespace {

// Codes at depth D from eight 12-bit values v = (w & M) >> 4, in the given form.
inline __m128i wordCodes(__m128i v12, const Ycc422Format& fmt) {
  // Working on w >> 4 instead of w keeps every sum within 16 bits and still matches wordToCode,
  // since the four dropped bits cannot carry into a depth 8 or 10 result. At depth 12 all forms
  // return v unchanged, which matches as long as the mask clears those four bits.
  const int d = fmt.bitDepth;
  if (d >= 12) return v12;
  switch (fmt.wordForm) {
    case WordForm::kTruncating:
      if (d == 10) return _mm_srli_epi16(v12, 2);
      return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(v12, 2), _mm_set1_epi16(2)), 2);
    case WordForm::kRounding:
      if (d == 10) return _mm_srli_epi16(_mm_add_epi16(v12, _mm_set1_epi16(2)), 2);
      return _mm_srli_epi16(_mm_add_epi16(v12, _mm_set1_epi16(8)), 4);
    case WordForm::kSaturating:
      // Capping after the shift equals the scalar cap before it: v = 4095 gives 4097 >> 2 = 1024,
      // cut to 1023; at depth 8, 4103 >> 4 = 256 is cut to 255.
      if (d == 10)
        return _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(v12, _mm_set1_epi16(2)), 2),
                             _mm_set1_epi16(1023));
      return _mm_min_epi16(_mm_srli_epi16(_mm_add_epi16(v12, _mm_set1_epi16(8)), 4),
                           _mm_set1_epi16(255));
  }
  return v12;
}

}  // namespace

void unpackYcc16LineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                         const LineOutput& out) {
  // wordCodes has branches for depths 8, 10 and 12 only; a depth of 9 would fall into its 8-bit
  // branch, so the scalar form does the whole line instead.
  if (fmt.bitDepth != 8 && fmt.bitDepth != 10 && fmt.bitDepth != 12) {
    unpackYcc16LineScalar(src, pairs, fmt, out);
    return;
  }
  const SimdLimits lim(fmt.limits);
  const __m128i mask = _mm_set1_epi16(static_cast<short>(fmt.wordMask));
  size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    __m128i v[4];
    // Eight pairs are 32 words, hence four vectors; after the shift every lane is at most 4095.
    for (int i = 0; i < 4; ++i)
      v[i] = _mm_srli_epi16(_mm_and_si128(loadBytes(src + 8 * k + 16 * i), mask), 4);
    // Each vector holds two pixel pairs; luma sits in the even (or odd) words.
    __m128i y0, y1, c0, c1;
    if (fmt.chromaFirst) {
      y0 = oddLanes(v[0], v[1]); y1 = oddLanes(v[2], v[3]);
      c0 = evenLanes(v[0], v[1]); c1 = evenLanes(v[2], v[3]);
    } else {
      y0 = evenLanes(v[0], v[1]); y1 = evenLanes(v[2], v[3]);
      c0 = oddLanes(v[0], v[1]); c1 = oddLanes(v[2], v[3]);
    }
    storeSamples(out.luma + 2 * k, lim.luma(wordCodes(y0, fmt)));
    storeSamples(out.luma + 2 * k + 8, lim.luma(wordCodes(y1, fmt)));
    // c0 and c1 still alternate Cb and Cr, so a second even/odd split separates them.
    storeSamples(out.c1 + k, lim.chroma(wordCodes(evenLanes(c0, c1), fmt)));
    storeSamples(out.c2 + k, lim.chroma(wordCodes(oddLanes(c0, c1), fmt)));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
    unpackYcc16LineScalar(src + 8 * k, pairs - k, fmt, rest);
  }
}

void unpackYcc8AlphaLineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                             const LineOutput& out) {
  // The word form below differs only in the flag, which is true there, and in the scalar kernel
  // handed over.
  alpha_simd::alphaLine(src, pairs, fmt, out, false, alpha_simd::WordInsertGather{},
                        unpackYcc8AlphaLineScalar);
}

void unpackYcc16AlphaLineSse2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                              const LineOutput& out) {
  alpha_simd::alphaLine(src, pairs, fmt, out, true, alpha_simd::WordInsertGather{},
                        unpackYcc16AlphaLineScalar);
}

}  // namespace kelzi
