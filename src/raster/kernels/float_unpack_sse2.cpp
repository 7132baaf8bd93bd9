// SSE2 form of the float YCbCr 4:2:2 pair kernel. Product and sum are two
// separate roundings as in the scalar form; the rounding to a word is done by
// truncation and a comparison of the fraction, so ties go to even whatever the
// processor's rounding mode.
#include <emmintrin.h>

#include "raster/kernels/float_unpack.h"
#include "raster/kernels/simd_sample_limits_sse2.h"

namespace kelzi {

namespace {

// Four 16-bit-scale words (in 32-bit lanes) of four samples: x * span + bias,
// round to nearest with ties to even, 0 for NaN and values up to zero, 65535
// from 65535 up.
inline __m128i roundedWords(__m128 x, __m128 span, __m128 bias) {
  const __m128 v = _mm_add_ps(_mm_mul_ps(x, span), bias);
  const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
  const __m128i top = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(65535.0f)));
  // Values past the top give 0 here and take 65535 below.
  const __m128 inside = _mm_and_ps(_mm_andnot_ps(_mm_castsi128_ps(top), positive), v);
  __m128i whole = _mm_cvttps_epi32(inside);
  const __m128 frac = _mm_sub_ps(inside, _mm_cvtepi32_ps(whole));
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(whole, _mm_set1_epi32(1)), _mm_set1_epi32(1));
  const __m128i up = _mm_or_si128(_mm_castps_si128(_mm_cmpgt_ps(frac, half)),
                                  _mm_and_si128(_mm_castps_si128(_mm_cmpeq_ps(frac, half)), odd));
  whole = _mm_sub_epi32(whole, up);
  return _mm_or_si128(_mm_andnot_si128(top, whole), _mm_and_si128(top, _mm_set1_epi32(65535)));
}

// Eight words (two sets of four 32-bit lanes) packed to 16-bit lanes.
inline __m128i packWords(__m128i a, __m128i b) {
  const __m128i shift = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, shift), _mm_sub_epi32(b, shift)),
                       _mm_set1_epi16(static_cast<short>(0x8000)));
}

inline __m128i codesOf(__m128i u, int bitDepth) {
  if (bitDepth >= 12) return _mm_srli_epi16(u, 4);
  if (bitDepth == 10) return _mm_srli_epi16(u, 6);
  return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(u, 6), _mm_set1_epi16(2)), 2);
}

inline __m128 loadFloats(const uint8_t* p) { return _mm_loadu_ps(reinterpret_cast<const float*>(p)); }

// The even and odd floats of a:b as four lanes each.
inline __m128 evenFloats(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
inline __m128 oddFloats(__m128 a, __m128 b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }

}  // namespace

void unpackFloatYccLineSse2(const uint8_t* src, size_t pairs, const FloatUnpackFormat& fmt, const LineOutput& out) {
  const SimdLimits lim(fmt.limits);
  const __m128 lumaSpan = _mm_set1_ps(56064.0f), lumaBias = _mm_set1_ps(4096.5f);
  const __m128 chromaSpan = _mm_set1_ps(57344.0f), chromaBias = _mm_set1_ps(32768.5f);
  size_t k = 0;
  // Four pairs a step: sixteen floats, eight luma, four of each chroma.
  for (; k + 4 <= pairs; k += 4) {
    const uint8_t* p = src + 16 * k;
    const __m128 v0 = loadFloats(p), v1 = loadFloats(p + 16), v2 = loadFloats(p + 32), v3 = loadFloats(p + 48);
    __m128 y0, y1, c0, c1;
    if (fmt.chromaFirst) {
      y0 = oddFloats(v0, v1), y1 = oddFloats(v2, v3), c0 = evenFloats(v0, v1), c1 = evenFloats(v2, v3);
    } else {
      y0 = evenFloats(v0, v1), y1 = evenFloats(v2, v3), c0 = oddFloats(v0, v1), c1 = oddFloats(v2, v3);
    }
    const __m128i luma = packWords(roundedWords(y0, lumaSpan, lumaBias), roundedWords(y1, lumaSpan, lumaBias));
    // c0:c1 hold Cb Cr Cb Cr ...: Cb the even ones, Cr the odd ones.
    const __m128i cb = roundedWords(evenFloats(c0, c1), chromaSpan, chromaBias);
    const __m128i cr = roundedWords(oddFloats(c0, c1), chromaSpan, chromaBias);
    storeSamples(out.luma + 2 * k, lim.luma(codesOf(luma, fmt.bitDepth)));
    const __m128i chroma = lim.chroma(codesOf(packWords(cb, cr), fmt.bitDepth));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.c1 + k), chroma);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.c2 + k), _mm_unpackhi_epi64(chroma, chroma));
  }
  if (k < pairs) {
    LineOutput rest{out.luma + 2 * k, out.c1 + k, out.c2 + k, nullptr};
    unpackFloatYccLine(src + 16 * k, pairs - k, fmt, rest);
  }
}

}  // namespace kelzi
