// SSE2 forms of the range-scaled YCbCr kernels (the vector word rule, every
// code form): 4:2:2 pairs, Cb Y A Cr Y A pairs and 4:4:4 pixels. The precise
// rule and factors above 32767 take the scalar forms.
#include <emmintrin.h>

#include "raster/kernels/range_unpack.h"
#include "raster/kernels/rgb_word_samples.h"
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

// Whether the vector word rule serves the call.
bool servedBySse2(const RangeUnpackFormat& fmt) {
  const RangeLevels& l = fmt.levels;
  return !fmt.precise && (fmt.bitDepth == 8 || fmt.bitDepth == 10 || fmt.bitDepth == 12) && l.halfRange >= 0 &&
         l.halfRange <= 32767 && l.halfExcursion >= 0 && l.halfExcursion <= 32767;
}

// Eight samples, `stride` samples apart from sample `at`, bit 0 dropped when
// the format says so. The pixel layouts vary per call, so the samples are
// gathered one by one and the arithmetic runs eight at a time.
inline __m128i gather(const uint8_t* src, size_t at, size_t stride, const RangeUnpackFormat& fmt) {
  alignas(16) int16_t s[8];
  for (size_t i = 0; i < 8; ++i) s[i] = rasterWord(src + 2 * (at + i * stride));
  const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(s));
  return fmt.clearLowBit ? _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(~1))) : v;
}

// The three word rules of the vector form, then codes and limits.
struct RangeSse2 {
  const RangeUnpackFormat& fmt;
  SimdLimits lim;
  __m128i h, c, lumaRound, chromaRound, lumaBias;

  explicit RangeSse2(const RangeUnpackFormat& f)
      : fmt(f),
        lim(f.limits),
        h(_mm_set1_epi16(static_cast<short>(f.levels.halfRange))),
        c(_mm_set1_epi16(static_cast<short>(f.levels.halfExcursion))),
        lumaRound(_mm_set1_epi32(4096)),
        chromaRound(_mm_set1_epi32(2048)),
        lumaBias(_mm_set1_epi32(f.levels.blackBias)) {}

  __m128i luma(__m128i x) const { return lim.luma(codesOf(scaledWords(x, h, lumaRound, 13, lumaBias), fmt)); }
  __m128i chroma(__m128i x) const {
    return lim.chroma(codesOf(scaledWords(x, c, chromaRound, 12, _mm_setzero_si128()), fmt));
  }
  // clamp(4 x, 0, 65535): negative samples 0, samples above 16383 65535.
  __m128i alpha(__m128i x) const {
    const __m128i negative = _mm_cmpgt_epi16(_mm_setzero_si128(), x);
    const __m128i over = _mm_cmpgt_epi16(x, _mm_set1_epi16(16383));
    const __m128i u = _mm_or_si128(_mm_andnot_si128(negative, _mm_slli_epi16(x, 2)), over);
    return lim.luma(codesOf(u, fmt));
  }
};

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

void unpackRange444LineSse2(const uint8_t* src, size_t pixels, const RangeUnpackFormat& fmt, const LineOutput& out) {
  if (!servedBySse2(fmt)) {
    unpackRange444Line(src, pixels, fmt, out);
    return;
  }
  const RangeSse2 k(fmt);
  const size_t n = fmt.samplesPerPixel;
  const uint8_t* comp = fmt.componentSample;
  size_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    const size_t p = n * x;
    storeSamples(out.luma + x, k.luma(gather(src, p + comp[0], n, fmt)));
    storeSamples(out.c1 + x, k.chroma(gather(src, p + comp[1], n, fmt)));
    storeSamples(out.c2 + x, k.chroma(gather(src, p + comp[2], n, fmt)));
    if (out.alpha) storeSamples(out.alpha + x, k.alpha(gather(src, p + fmt.alphaSample, n, fmt)));
  }
  if (x < pixels) {
    LineOutput rest{out.luma + x, out.c1 + x, out.c2 + x, out.alpha ? out.alpha + x : nullptr};
    unpackRange444Line(src + 2 * n * x, pixels - x, fmt, rest);
  }
}

void unpackRange422AlphaLineSse2(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt,
                                 const LineOutput& out) {
  if (!servedBySse2(fmt)) {
    unpackRange422AlphaLine(src, pairs, fmt, out);
    return;
  }
  const RangeSse2 k(fmt);
  size_t q = 0;
  // Eight pairs a step: samples Cb Y0 A0 Cr Y1 A1, six a pair.
  for (; q + 8 <= pairs; q += 8) {
    const size_t p = 6 * q;
    storeSamples(out.c1 + q, k.chroma(gather(src, p, 6, fmt)));
    storeSamples(out.c2 + q, k.chroma(gather(src, p + 3, 6, fmt)));
    // Luma and alpha run three samples apart across the pairs.
    storeSamples(out.luma + 2 * q, k.luma(gather(src, p + 1, 3, fmt)));
    storeSamples(out.luma + 2 * q + 8, k.luma(gather(src, p + 25, 3, fmt)));
    if (out.alpha) {
      storeSamples(out.alpha + 2 * q, k.alpha(gather(src, p + 2, 3, fmt)));
      storeSamples(out.alpha + 2 * q + 8, k.alpha(gather(src, p + 26, 3, fmt)));
    }
  }
  if (q < pairs) {
    LineOutput rest{out.luma + 2 * q, out.c1 + q, out.c2 + q, out.alpha ? out.alpha + 2 * q : nullptr};
    unpackRange422AlphaLine(src + 12 * q, pairs - q, fmt, rest);
  }
}

}  // namespace kelzi
