// SSE2 forms of the RGB-coded kernels for four-sample pixels (three-sample
// pixels take the scalar form). Eight pixels per step: the samples are widened
// to 16-bit lanes, scaled, and separated per channel by two rounds of
// even/odd lane selection.
#include <emmintrin.h>

#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/kernels/rgb_word_samples_simd_sse2.h"
#include "raster/kernels/simd_sample_limits_sse2.h"

namespace kelzi {

namespace {

// Channels 0-3 of eight pixels from four vectors of two pixels each.
void splitChannels(const __m128i* px, __m128i* ch) {
  const __m128i e0 = evenLanes(px[0], px[1]), o0 = oddLanes(px[0], px[1]);
  const __m128i e1 = evenLanes(px[2], px[3]), o1 = oddLanes(px[2], px[3]);
  ch[0] = evenLanes(e0, e1);
  ch[2] = oddLanes(e0, e1);
  ch[1] = evenLanes(o0, o1);
  ch[3] = oddLanes(o0, o1);
}

void storeChannels(const __m128i* ch, const RgbCodedFormat& fmt, const SimdLimits& lim,
                   const LineOutput& out, size_t x) {
  storeSamples(out.luma + x, lim.luma(ch[fmt.componentSample[0]]));
  storeSamples(out.c1 + x, lim.chroma(ch[fmt.componentSample[1]]));
  storeSamples(out.c2 + x, lim.chroma(ch[fmt.componentSample[2]]));
  if (out.alpha) storeSamples(out.alpha + x, lim.luma(ch[fmt.alphaSample]));
}

LineOutput advance(const LineOutput& out, size_t x) {
  return {out.luma + x, out.c1 + x, out.c2 + x, out.alpha ? out.alpha + x : nullptr};
}

// Eight pixels per step from `load` (four vectors of two pixels as scaled
// 16-bit samples); the tail and three-sample pixels go to the scalar form.
template <typename Load>
void codedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                   const LineOutput& out, size_t pixelBytes, RgbCodedKernel scalar, Load load) {
  if (fmt.samplesPerPixel != 4) {
    scalar(src, pixels, fmt, out);
    return;
  }
  const SimdLimits lim(fmt.limits);
  size_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    __m128i px[4], ch[4];
    load(src + pixelBytes * x, px);
    splitChannels(px, ch);
    storeChannels(ch, fmt, lim, out, x);
  }
  if (x < pixels) scalar(src + pixelBytes * x, pixels - x, fmt, advance(out, x));
}

}  // namespace

void rgb8CodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                       const LineOutput& out) {
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  const __m128i zero = _mm_setzero_si128();
  codedLineSse2(src, pixels, fmt, out, 4, rgb8CodedLineScalar, [&](const uint8_t* p, __m128i* px) {
    for (int i = 0; i < 2; ++i) {
      const __m128i v = loadBytes(p + 16 * i);
      px[2 * i] = _mm_sll_epi16(_mm_unpacklo_epi8(v, zero), shift);
      px[2 * i + 1] = _mm_sll_epi16(_mm_unpackhi_epi8(v, zero), shift);
    }
  });
}

void rgb16CodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                        const LineOutput& out) {
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i round = _mm_set1_epi32(1 << (23 - fmt.bitDepth));
  const __m128i count = _mm_cvtsi32_si128(24 - fmt.bitDepth);
  codedLineSse2(src, pixels, fmt, out, 8, rgb16CodedLineScalar, [&](const uint8_t* p, __m128i* px) {
    for (int i = 0; i < 4; ++i) {
      // (v * 255 + round) >> count from the exact 32-bit products.
      const __m128i v = loadBytes(p + 16 * i);
      const __m128i lo = _mm_mullo_epi16(v, k255), hi = _mm_mulhi_epu16(v, k255);
      const __m128i p0 = _mm_srl_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), count);
      const __m128i p1 = _mm_srl_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), count);
      px[i] = _mm_packs_epi32(p0, p1);
    }
  });
}

void rgbWordsCodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                          const LineOutput& out) {
  const __m128i mask = _mm_set1_epi16(static_cast<short>(fmt.wordMask));
  const __m128i round = _mm_set1_epi16(static_cast<short>(fmt.roundTerm));
  const __m128i count = _mm_cvtsi32_si128(16 - fmt.bitDepth);
  const __m128i top = _mm_set1_epi16(static_cast<short>((1 << fmt.bitDepth) - 1));
  const SimdScaledWords scaled(fmt.levels);
  // The alpha sample of both pixels of a vector.
  const int a = fmt.alphaSample;
  const __m128i alphaLanes = _mm_setr_epi16(a == 0 ? -1 : 0, a == 1 ? -1 : 0, a == 2 ? -1 : 0,
                                            a == 3 ? -1 : 0, a == 0 ? -1 : 0, a == 1 ? -1 : 0,
                                            a == 2 ? -1 : 0, a == 3 ? -1 : 0);
  codedLineSse2(src, pixels, fmt, out, 8, rgbWordsCodedLineScalar, [&](const uint8_t* p, __m128i* px) {
    for (int i = 0; i < 4; ++i) {
      const __m128i v = loadBytes(p + 16 * i);
      const __m128i u = fmt.scaledWords
                            ? selectLanes(alphaLanes, SimdScaledWords::alpha(v), scaled.colour(v))
                            : _mm_and_si128(v, mask);
      // Saturating round, shift to the coded depth, at most the top code.
      px[i] = _mm_min_epi16(_mm_srl_epi16(_mm_adds_epu16(u, round), count), top);
    }
  });
}

}  // namespace kelzi
