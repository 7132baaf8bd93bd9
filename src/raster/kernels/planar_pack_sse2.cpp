// SSE2 forms of the planar packers: 16 pixels per step, the remainder through
// the scalar twins.
#include <emmintrin.h>

#include "raster/kernels/planar_pack.h"

namespace kelzi {

namespace {

inline __m128i load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Unsigned 16-bit minimum and maximum from saturating arithmetic.
inline __m128i maxU16(__m128i a, __m128i b) { return _mm_adds_epu16(_mm_subs_epu16(a, b), b); }
inline __m128i minU16(__m128i a, __m128i b) { return _mm_subs_epu16(a, _mm_subs_epu16(a, b)); }

inline __m128i to8(__m128i s, bool clamp) {
  if (clamp) s = minU16(maxU16(s, _mm_set1_epi16(4)), _mm_set1_epi16(1019));
  // (s + 2) >> 2 is at most 16383, which the signed pack saturates to 255.
  return _mm_srli_epi16(_mm_add_epi16(s, _mm_set1_epi16(2)), 2);
}

inline __m128i to16(__m128i s, bool clamp) {
  const __m128i w = _mm_slli_epi16(s, 6);
  return clamp ? minU16(maxU16(w, _mm_set1_epi16(0x0100)), _mm_set1_epi16(static_cast<short>(0xFEC0))) : w;
}

}  // namespace

void packPlanar10To8Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                         uint32_t pixels, bool clamp, bool chromaFirst) {
  uint32_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    const __m128i y = _mm_packus_epi16(to8(load(luma + x), clamp), to8(load(luma + x + 8), clamp));
    const __m128i b = _mm_packus_epi16(to8(load(cb + x / 2), clamp), _mm_setzero_si128());
    const __m128i r = _mm_packus_epi16(to8(load(cr + x / 2), clamp), _mm_setzero_si128());
    const __m128i c = _mm_unpacklo_epi8(b, r);  // Cb0 Cr0 Cb1 Cr1 ...
    // Luma pairs and chroma pairs as 16-bit units, interleaved byte by byte.
    const __m128i lo = chromaFirst ? _mm_unpacklo_epi8(c, y) : _mm_unpacklo_epi8(y, c);
    const __m128i hi = chromaFirst ? _mm_unpackhi_epi8(c, y) : _mm_unpackhi_epi8(y, c);
    store(out + 2 * size_t(x), lo);
    store(out + 2 * size_t(x) + 16, hi);
  }
  if (x < pixels) packPlanar10To8Scalar(luma + x, cb + x / 2, cr + x / 2, out + 2 * size_t(x), pixels - x, clamp, chromaFirst);
}

void packPlanar10To16Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint8_t* out,
                          uint32_t pixels, bool clamp, bool chromaFirst) {
  uint32_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    const __m128i y = to16(load(luma + x), clamp);
    // Four Cb and four Cr words: Cb0 Cr0 Cb1 Cr1 ...
    const __m128i b = to16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x / 2)), clamp);
    const __m128i r = to16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x / 2)), clamp);
    const __m128i c = _mm_unpacklo_epi16(b, r);
    const __m128i lo = chromaFirst ? _mm_unpacklo_epi16(c, y) : _mm_unpacklo_epi16(y, c);
    const __m128i hi = chromaFirst ? _mm_unpackhi_epi16(c, y) : _mm_unpackhi_epi16(y, c);
    store(out + 4 * size_t(x), lo);
    store(out + 4 * size_t(x) + 16, hi);
  }
  if (x < pixels)
    packPlanar10To16Scalar(luma + x, cb + x / 2, cr + x / 2, out + 4 * size_t(x), pixels - x, clamp, chromaFirst);
}

}  // namespace kelzi
