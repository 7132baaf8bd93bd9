// AVX2 forms of the two-sample YCbCr 4:2:2 line kernels (8-bit bytes, 16-bit
// words): sixteen pixel pairs a step, the rest by the SSE2 forms.
#include <immintrin.h>

#include "raster/kernels/simd_samples_avx2.h"
#include "raster/kernels/ycc422_unpack.h"

namespace kelzi {

namespace {

// The even and odd 16-bit lanes of a:b (a lanes 0-15, b lanes 16-31), in
// order; the lanes must hold values that fit a signed 16-bit sample.
inline __m256i evenLanes(__m256i a, __m256i b) {
  const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_slli_epi32(a, 16), 16),
                                            _mm256_srai_epi32(_mm256_slli_epi32(b, 16), 16));
  return _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
}
inline __m256i oddLanes(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16)),
                                  _MM_SHUFFLE(3, 1, 2, 0));
}

// Codes at depth D from sixteen 12-bit values v = (w & M) >> 4, in the given
// form (as the SSE2 form).
inline __m256i wordCodes(__m256i v12, const Ycc422Format& fmt) {
  const int d = fmt.bitDepth;
  if (d >= 12) return v12;
  switch (fmt.wordForm) {
    case WordForm::kTruncating:
      if (d == 10) return _mm256_srli_epi16(v12, 2);
      return _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(v12, 2), _mm256_set1_epi16(2)), 2);
    case WordForm::kRounding:
      if (d == 10) return _mm256_srli_epi16(_mm256_add_epi16(v12, _mm256_set1_epi16(2)), 2);
      return _mm256_srli_epi16(_mm256_add_epi16(v12, _mm256_set1_epi16(8)), 4);
    case WordForm::kSaturating:
      if (d == 10)
        return _mm256_min_epi16(_mm256_srli_epi16(_mm256_add_epi16(v12, _mm256_set1_epi16(2)), 2),
                                _mm256_set1_epi16(1023));
      return _mm256_min_epi16(_mm256_srli_epi16(_mm256_add_epi16(v12, _mm256_set1_epi16(8)), 4),
                              _mm256_set1_epi16(255));
  }
  return v12;
}

// Stores sixteen pixel pairs from pair k on: the luma of y0 and y1 and the
// chroma of c0:c1 (Cb and Cr alternately), each turned into codes by `codes`.
template <typename Codes>
inline void storePairs(const LineOutput& out, size_t k, const SimdLimitsAvx2& lim, __m256i y0, __m256i y1,
                       __m256i c0, __m256i c1, Codes codes) {
  storeSamples16(out.luma + 2 * k, lim.luma(codes(y0)));
  storeSamples16(out.luma + 2 * k + 16, lim.luma(codes(y1)));
  storeSamples16(out.c1 + k, lim.chroma(codes(evenLanes(c0, c1))));
  storeSamples16(out.c2 + k, lim.chroma(codes(oddLanes(c0, c1))));
}

// The outputs from pair k on, for the narrower form that ends the line.
inline LineOutput outputFrom(const LineOutput& out, size_t k) {
  return LineOutput{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
}

}  // namespace

void unpackYcc8LineAvx2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt, const LineOutput& out) {
  const SimdLimitsAvx2 lim(fmt.limits);
  const __m128i shift = _mm_cvtsi32_si128(fmt.bitDepth - 8);
  const __m256i lowByte = _mm256_set1_epi16(0x00FF);
  size_t k = 0;
  for (; k + 16 <= pairs; k += 16) {
    const __m256i a = load256(src + 4 * k);
    const __m256i b = load256(src + 4 * k + 32);
    __m256i ya, yb, ca, cb;
    if (fmt.chromaFirst) {
      ya = _mm256_srli_epi16(a, 8);
      yb = _mm256_srli_epi16(b, 8);
      ca = _mm256_and_si256(a, lowByte);
      cb = _mm256_and_si256(b, lowByte);
    } else {
      ya = _mm256_and_si256(a, lowByte);
      yb = _mm256_and_si256(b, lowByte);
      ca = _mm256_srli_epi16(a, 8);
      cb = _mm256_srli_epi16(b, 8);
    }
    // ca/cb hold Cb, Cr alternately in their 16-bit lanes.
    storePairs(out, k, lim, ya, yb, ca, cb, [shift](__m256i v) { return _mm256_sll_epi16(v, shift); });
  }
  if (k < pairs) unpackYcc8LineSse2(src + 4 * k, pairs - k, fmt, outputFrom(out, k));
}

void unpackYcc16LineAvx2(const uint8_t* src, size_t pairs, const Ycc422Format& fmt, const LineOutput& out) {
  if (fmt.bitDepth != 8 && fmt.bitDepth != 10 && fmt.bitDepth != 12) {
    unpackYcc16LineScalar(src, pairs, fmt, out);
    return;
  }
  const SimdLimitsAvx2 lim(fmt.limits);
  const __m256i mask = _mm256_set1_epi16(static_cast<short>(fmt.wordMask));
  size_t k = 0;
  for (; k + 16 <= pairs; k += 16) {
    __m256i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm256_srli_epi16(_mm256_and_si256(load256(src + 8 * k + 32 * i), mask), 4);
    // Each vector holds four pixel pairs; luma sits in the even (or odd) words.
    __m256i y0, y1, c0, c1;
    if (fmt.chromaFirst) {
      y0 = oddLanes(v[0], v[1]);
      y1 = oddLanes(v[2], v[3]);
      c0 = evenLanes(v[0], v[1]);
      c1 = evenLanes(v[2], v[3]);
    } else {
      y0 = evenLanes(v[0], v[1]);
      y1 = evenLanes(v[2], v[3]);
      c0 = oddLanes(v[0], v[1]);
      c1 = oddLanes(v[2], v[3]);
    }
    storePairs(out, k, lim, y0, y1, c0, c1, [&fmt](__m256i v) { return wordCodes(v, fmt); });
  }
  if (k < pairs) unpackYcc16LineSse2(src + 8 * k, pairs - k, fmt, outputFrom(out, k));
}

}  // namespace kelzi
