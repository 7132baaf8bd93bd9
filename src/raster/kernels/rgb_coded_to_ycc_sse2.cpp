#include <emmintrin.h>

#include "raster/kernels/rgb_coded_to_ycc.h"

namespace kelzi {

namespace {

// 32-bit products of eight unsigned words and a coefficient below 2^15: low
// pixels 0-3, high pixels 4-7.
struct Products {
  __m128i lo, hi;
};

Products times(__m128i v, int32_t coefficient) {
  const __m128i k = _mm_set1_epi16(static_cast<int16_t>(coefficient));
  const __m128i low = _mm_mullo_epi16(v, k), high = _mm_mulhi_epu16(v, k);
  return {_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high)};
}

// (a + b + c + 8192) >> 14 per 32-bit lane, with signs applied by the caller.
__m128i rounded(__m128i sum) { return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14); }

// Signed 32-bit values v to words saturated(v + 32768) - 32768, as signed words.
__m128i packCentred(__m128i lo, __m128i hi) { return _mm_packs_epi32(lo, hi); }

struct Group {
  __m128i y;   // eight luma words
  __m128i cb;  // chroma of pixels 0..7, centred on 0 (signed words); even lanes used
  __m128i cr;
};

Group convertGroup(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
  const __m128i R = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)), 2);
  const __m128i G = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g)), 2);
  const __m128i B = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 2);
  const __m128i centre = _mm_set1_epi32(32768);
  Group out;
  {
    const Products a = times(R, m.kR), c = times(G, m.kG), d = times(B, m.kB);
    // Luma is 0..65532: centred on 0 it fits the signed pack exactly.
    const __m128i lo = _mm_sub_epi32(rounded(_mm_add_epi32(_mm_add_epi32(a.lo, c.lo), d.lo)), centre);
    const __m128i hi = _mm_sub_epi32(rounded(_mm_add_epi32(_mm_add_epi32(a.hi, c.hi), d.hi)), centre);
    out.y = _mm_xor_si128(packCentred(lo, hi), _mm_set1_epi16(static_cast<int16_t>(0x8000)));
  }
  {
    const Products a = times(B, m.bB), c = times(G, m.bG), d = times(R, m.bR);
    out.cb = packCentred(rounded(_mm_sub_epi32(_mm_sub_epi32(a.lo, c.lo), d.lo)),
                         rounded(_mm_sub_epi32(_mm_sub_epi32(a.hi, c.hi), d.hi)));
  }
  {
    const Products a = times(R, m.rR), c = times(G, m.rG), d = times(B, m.rB);
    out.cr = packCentred(rounded(_mm_sub_epi32(_mm_sub_epi32(a.lo, c.lo), d.lo)),
                         rounded(_mm_sub_epi32(_mm_sub_epi32(a.hi, c.hi), d.hi)));
  }
  return out;
}

// The even lanes of two groups' centred chroma as eight words, offset back by 32768.
__m128i evenLanes(__m128i first, __m128i second) {
  const __m128i a = _mm_srai_epi32(_mm_slli_epi32(first, 16), 16);
  const __m128i b = _mm_srai_epi32(_mm_slli_epi32(second, 16), 16);
  return _mm_xor_si128(_mm_packs_epi32(a, b), _mm_set1_epi16(static_cast<int16_t>(0x8000)));
}

}  // namespace

void rgbCodedToYccSse2(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                       uint32_t pixels, uint16_t* y, uint16_t* cb, uint16_t* cr) {
  uint32_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    const Group first = convertGroup(m, r + x, g + x, b + x);
    const Group second = convertGroup(m, r + x + 8, g + x + 8, b + x + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), first.y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x + 8), second.y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x / 2), evenLanes(first.cb, second.cb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x / 2), evenLanes(first.cr, second.cr));
  }
  if (x + 8 <= pixels) {
    const Group group = convertGroup(m, r + x, g + x, b + x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), group.y);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2), evenLanes(group.cb, group.cb));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2), evenLanes(group.cr, group.cr));
    x += 8;
  }
  // A tail shorter than eight pixels (x is even here).
  rgbCodedToYccScalar(m, r + x, g + x, b + x, pixels - x, y + x, cb + x / 2, cr + x / 2);
}

}  // namespace kelzi
