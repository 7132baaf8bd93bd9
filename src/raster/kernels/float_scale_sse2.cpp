/*
 * Scales 4:2:2 samples to floats sixteen pixels a step and leaves the remainder to the scalar
 * tail. Each group is put into output order first, so one bias vector and one span vector with
 * alternating lanes serve luma and chroma together. Both vectors must follow the same chromaFirst
 * choice as the interleaving.
 */
#include <emmintrin.h>

#include "raster/kernels/float_scale.h"
#include "raster/kernels/writer_simd_lines_sse2.h"

namespace kelzi {
namespace {

struct FloatPolicy {};

}  // namespace

void scaleFloatSse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, float* out,
                    bool chromaFirst) {
  const uint32_t whole = pixels / 16;
  // Lanes alternate luma and chroma in output order.
  const __m128i bias = chromaFirst
                           ? _mm_setr_epi32(kFloatChromaCentre, kFloatLumaBlack, kFloatChromaCentre, kFloatLumaBlack)
                           : _mm_setr_epi32(kFloatLumaBlack, kFloatChromaCentre, kFloatLumaBlack, kFloatChromaCentre);
  const __m128 span = chromaFirst
                          ? _mm_setr_ps(kFloatChromaSpan, kFloatLumaSpan, kFloatChromaSpan, kFloatLumaSpan)
                          : _mm_setr_ps(kFloatLumaSpan, kFloatChromaSpan, kFloatLumaSpan, kFloatChromaSpan);
  const __m128i zero = _mm_setzero_si128();
  for (uint32_t k = 0; k < whole; ++k) {
    __m128i w[4];
    interleavePairs<FloatPolicy>(loadPixelGroup<FloatPolicy>(luma, cb, cr, k), chromaFirst, w);
    float* o = out + 32 * k;
    for (int j = 0; j < 4; ++j) {
      // The 16-bit lanes drop the bits shifted out, as the scalar cast does: 16384 becomes 0.
      const __m128i v = _mm_slli_epi16(w[j], 2);
      // Zero extension keeps words from 32768 up positive, and the 32-bit subtraction leaves room
      // for negative results such as 0 - 4096.
      const __m128i lo = _mm_sub_epi32(_mm_unpacklo_epi16(v, zero), bias);
      const __m128i hi = _mm_sub_epi32(_mm_unpackhi_epi16(v, zero), bias);
      _mm_storeu_ps(o + 8 * j, _mm_div_ps(_mm_cvtepi32_ps(lo), span));
      _mm_storeu_ps(o + 8 * j + 4, _mm_div_ps(_mm_cvtepi32_ps(hi), span));
    }
  }
  // The pointers go on unshifted because the first pixel left is passed; as a multiple of 16 it is
  // even.
  scaleFloatTail(luma, cb, cr, whole * 16, pixels, out, chromaFirst);
}

}  // namespace kelzi
