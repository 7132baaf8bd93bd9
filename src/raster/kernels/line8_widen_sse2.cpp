// SSE2 form of the 8-bit line widening: 16 pixels per step, the remainder
// through the scalar twin.
#include <emmintrin.h>

#include "raster/kernels/line8_widen.h"

namespace kelzi {

namespace {

inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace

void widenLine8Sse2(const uint8_t* luma, const uint8_t* cbCr, uint16_t* y, uint16_t* cb, uint16_t* cr,
                    uint32_t pixels, uint32_t shift) {
  const __m128i count = _mm_cvtsi32_si128(static_cast<int>(shift));
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_set1_epi16(0x00FF);
  uint32_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    const __m128i l = load(luma + x);
    store(y + x, _mm_sll_epi16(_mm_unpacklo_epi8(l, zero), count));
    store(y + x + 8, _mm_sll_epi16(_mm_unpacklo_epi8(_mm_srli_si128(l, 8), zero), count));
    // Eight Cb, Cr pairs: each 16-bit unit holds Cb in its low and Cr in its high byte.
    const __m128i c = load(cbCr + x);
    store(cb + x / 2, _mm_sll_epi16(_mm_and_si128(c, low), count));
    store(cr + x / 2, _mm_sll_epi16(_mm_srli_epi16(c, 8), count));
  }
  if (x < pixels) widenLine8Scalar(luma + x, cbCr + x, y + x, cb + x / 2, cr + x / 2, pixels - x, shift);
}

}  // namespace kelzi
