// SSE2 form of the split 10-bit YCbCr 4:2:2 line kernel: sixteen pixels (32
// high bytes, 8 remainder bytes) per step, the rest through the scalar form.
#include <emmintrin.h>

#include "raster/kernels/simd_sample_limits_sse2.h"
#include "raster/kernels/split10_unpack.h"

namespace kelzi {

namespace {

// The 10-bit codes of eight samples: high bytes in the low bytes of eight
// words, and the remainder byte of each group of four repeated in its lanes.
inline __m128i codes(__m128i high, __m128i lowRepeated) {
  // Sample k of a group holds its bits at 2k: move them to bits 7-6, then down.
  const __m128i toTop = _mm_setr_epi16(64, 16, 4, 1, 64, 16, 4, 1);
  const __m128i bits = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(lowRepeated, toTop), 6), _mm_set1_epi16(3));
  return _mm_or_si128(_mm_slli_epi16(high, 2), bits);
}

inline __m128i atDepth(__m128i v, int depth) {
  if (depth >= 12) return _mm_slli_epi16(v, 2);
  if (depth == 10) return v;
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_set1_epi16(2)), 2);
}

}  // namespace

void unpackSplit10LineSse2(const uint8_t* high, const uint8_t* low, size_t firstPixel, size_t pixels,
                           const Split10UnpackFormat& fmt, const LineOutput& out) {
  const SimdLimits lim(fmt.limits);
  const __m128i zero = _mm_setzero_si128();
  const uint8_t* h = high + 2 * firstPixel;
  const uint8_t* l = low + firstPixel / 2;
  size_t k = 0;  // pairs done
  for (; 2 * k + 16 <= pixels && firstPixel % 2 == 0; k += 8) {
    const __m128i hi0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4 * k));
    const __m128i hi1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4 * k + 16));
    // Eight remainder bytes, each repeated over its four samples.
    const __m128i lo = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(l + k)), zero);
    const __m128i pairsLo = _mm_unpacklo_epi16(lo, lo), pairsHi = _mm_unpackhi_epi16(lo, lo);
    const __m128i rep[4] = {_mm_unpacklo_epi32(pairsLo, pairsLo), _mm_unpackhi_epi32(pairsLo, pairsLo),
                            _mm_unpacklo_epi32(pairsHi, pairsHi), _mm_unpackhi_epi32(pairsHi, pairsHi)};
    const __m128i hiWords[4] = {_mm_unpacklo_epi8(hi0, zero), _mm_unpackhi_epi8(hi0, zero),
                                _mm_unpacklo_epi8(hi1, zero), _mm_unpackhi_epi8(hi1, zero)};
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = atDepth(codes(hiWords[i], rep[i]), fmt.bitDepth);
    __m128i y0, y1, c0, c1;
    if (fmt.chromaFirst) {
      y0 = oddLanes(v[0], v[1]), y1 = oddLanes(v[2], v[3]);
      c0 = evenLanes(v[0], v[1]), c1 = evenLanes(v[2], v[3]);
    } else {
      y0 = evenLanes(v[0], v[1]), y1 = evenLanes(v[2], v[3]);
      c0 = oddLanes(v[0], v[1]), c1 = oddLanes(v[2], v[3]);
    }
    storeSamples(out.luma + 2 * k, lim.luma(y0));
    storeSamples(out.luma + 2 * k + 8, lim.luma(y1));
    storeSamples(out.c1 + k, lim.chroma(evenLanes(c0, c1)));
    storeSamples(out.c2 + k, lim.chroma(oddLanes(c0, c1)));
  }
  if (2 * k < pixels) {
    const LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
    unpackSplit10Line(high, low, firstPixel + 2 * k, pixels - 2 * k, fmt, rest);
  }
}

}  // namespace kelzi
