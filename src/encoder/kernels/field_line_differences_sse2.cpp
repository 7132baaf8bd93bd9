#include <emmintrin.h>

#include "encoder/kernels/field_line_differences.h"

namespace kelzi {

namespace {

// |d| of eight 16-bit lanes (0x8000 stays 0x8000, as in 16-bit arithmetic).
inline __m128i magnitude16(__m128i d) { return _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d)); }

}  // namespace

FieldLineSums fieldLineSumsSse2(const int16_t* mb) {
  // One lane per column; the lanes add with 16-bit wrap.
  __m128i s1 = _mm_setzero_si128(), s2 = _mm_setzero_si128();
  for (unsigned b = 0; b < 4; ++b) {
    const int16_t* block = mb + 64 * b;
    __m128i rows[8];
    for (unsigned r = 0; r < 8; ++r) rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r));
    for (unsigned r = 0; r < 6; ++r) {
      s1 = _mm_add_epi16(s1, magnitude16(_mm_sub_epi16(rows[r], rows[r + 1])));
      s2 = _mm_add_epi16(s2, magnitude16(_mm_sub_epi16(rows[r], rows[r + 2])));
    }
  }
  alignas(16) uint16_t a[8], c[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(a), s1);
  _mm_store_si128(reinterpret_cast<__m128i*>(c), s2);
  FieldLineSums s;
  for (unsigned column = 0; column < 4; ++column) {
    s.adjacent += a[column];
    s.twoApart += c[column];
  }
  return s;
}

}  // namespace kelzi
