#include <emmintrin.h>

#include "raster/kernels/packed10_packers.h"

namespace kelzi {

namespace {

// 16 words of one 24-pixel group from 48 samples. Each 64-bit half of a
// register carries three samples; the second is moved down by 6 and the third
// by 12 bit positions within the half so that they land at bits 10 and 20 of
// the half's low dword, and the two low dwords are gathered with a shuffle.
inline void packGroupSse2(const uint16_t* s, uint32_t* d) {
  const __m128i keep0 = _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
  const __m128i keep1 = _mm_set_epi32(0, static_cast<int32_t>(0xFFFF0000u), 0,
                                      static_cast<int32_t>(0xFFFF0000u));
  const __m128i keep2 = _mm_set_epi32(0xFFFF, 0, 0xFFFF, 0);
  for (int j = 0; j < 8; ++j) {
    const uint16_t* t = s + 6 * j;
    const __m128i lowHalf = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t));
    // Samples 2..5, moved down one sample: 3, 4, 5 in the low three slots.
    const __m128i highHalf =
        _mm_srli_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + 2)), 16);
    const __m128i v = _mm_unpacklo_epi64(lowHalf, highHalf);
    const __m128i w = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, keep0),
                                                _mm_srli_epi64(_mm_and_si128(v, keep1), 6)),
                                   _mm_srli_epi64(_mm_and_si128(v, keep2), 12));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 2 * j), _mm_shuffle_epi32(w, _MM_SHUFFLE(3, 1, 2, 0)));
  }
}

}  // namespace

void packLine10Sse2(const uint16_t* source, uint32_t* destination, int32_t pixels) {
  for (int32_t left = pixels; left > 0; left -= 24) {
    packGroupSse2(source, destination);
    source += 48;
    destination += 16;
  }
}

}  // namespace kelzi
