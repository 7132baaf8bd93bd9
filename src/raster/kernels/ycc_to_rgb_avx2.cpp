// AVX2 form of the YCbCr to RGB group kernel: a whole group in one register per
// channel. The eight chroma terms come from one multiply-add of the (Cb, Cr)
// pairs, the odd pixels' terms from the terms moved down one lane (the last
// lane kept), and the 32-bit results are narrowed to words by one unsigned
// saturating pack, which is the limit to 0..65535.
#include <immintrin.h>

#include "raster/kernels/ycc_to_rgb.h"

namespace kelzi {

namespace {

// Helpers that take or return 256-bit vectors are always inlined: the compiler
// leaves the upper register halves dirty on leaving such a function, and an
// exported form that ends by jumping into one would hand that state to the
// SSE2 kernels its callers run next.

inline __m256i pairCoefficients(int32_t onCb, int32_t onCr) {
  return _mm256_set1_epi32(
      static_cast<int32_t>((static_cast<uint32_t>(onCr) << 16) | (static_cast<uint32_t>(onCb) & 0xFFFF)));
}

struct PixelTerms {
  __m256i low;   // pixels 0-3 and 8-11
  __m256i high;  // pixels 4-7 and 12-15
};

// Terms of the eight (Cb, Cr) pairs (with `times257` multiplied by 257): even
// pixels t(j), odd pixels the mean of t(j) and t(j + 1), pixel 15 t(7); laid
// out as the luma's unpacked halves are.
inline PixelTerms spread(__m256i pairs, __m256i coefficients, bool times257) {
  __m256i t = _mm256_madd_epi16(pairs, coefficients);
  if (times257) t = _mm256_add_epi32(t, _mm256_slli_epi32(t, 8));
  const __m256i next = _mm256_permutevar8x32_epi32(t, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7));
  const __m256i odd = _mm256_srai_epi32(_mm256_add_epi32(t, next), 1);
  return {_mm256_unpacklo_epi32(t, odd), _mm256_unpackhi_epi32(t, odd)};
}

// (v + 8192) >> 14 of both halves, limited to 0..65535, as sixteen words in
// pixel order.
inline __m256i finish(__m256i low, __m256i high) {
  const __m256i half = _mm256_set1_epi32(8192);
  return _mm256_packus_epi32(_mm256_srai_epi32(_mm256_add_epi32(low, half), 14),
                             _mm256_srai_epi32(_mm256_add_epi32(high, half), 14));
}

inline void store(uint16_t* dst, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v); }

// luma: sixteen unsigned luma words on the 16-bit scale; cb/cr: the centred
// chroma words, or with `times257` the chroma offsets c - 128 whose terms are
// spread by 257.
[[gnu::always_inline]] inline void convert(const InverseMatrix& m, __m256i luma, __m128i cb, __m128i cr, RgbGroup& out, bool times257 = false) {
  const __m256i pairs =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(cb, cr)), _mm_unpackhi_epi16(cb, cr), 1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i yLow = _mm256_slli_epi32(_mm256_unpacklo_epi16(luma, zero), 14);
  const __m256i yHigh = _mm256_slli_epi32(_mm256_unpackhi_epi16(luma, zero), 14);
  const PixelTerms red = spread(pairs, pairCoefficients(0, m.red), times257);
  const PixelTerms green = spread(pairs, pairCoefficients(m.greenFromCb, m.greenFromCr), times257);
  const PixelTerms blue = spread(pairs, pairCoefficients(m.blue, 0), times257);
  store(out.red, finish(_mm256_add_epi32(yLow, red.low), _mm256_add_epi32(yHigh, red.high)));
  store(out.green, finish(_mm256_sub_epi32(yLow, green.low), _mm256_sub_epi32(yHigh, green.high)));
  store(out.blue, finish(_mm256_add_epi32(yLow, blue.low), _mm256_add_epi32(yHigh, blue.high)));
}

inline __m128i load(const void* src) { return _mm_loadu_si128(static_cast<const __m128i*>(src)); }

inline __m256i loadPair(const void* low, const void* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load(low)), load(high), 1);
}

}  // namespace

void yccToRgbGroupAvx2(const InverseMatrix& m, const YccGroup& in, RgbGroup& out) {
  convert(m, loadPair(in.luma, in.luma + 8), load(in.cb), load(in.cr), out);
}

void ycc8ToRgb16GroupAvx2(const InverseMatrix& m, const Ycc8Group& in, RgbGroup& out) {
  const __m256i low = _mm256_set1_epi16(0x00FF);
  const __m128i lowHalf = _mm_set1_epi16(0x00FF);
  const __m128i centre = _mm_set1_epi16(128);
  const __m256i y = _mm256_and_si256(loadPair(in.luma, in.luma + 8), low);
  convert(m, _mm256_or_si256(_mm256_slli_epi16(y, 8), y), _mm_sub_epi16(_mm_and_si128(load(in.cb), lowHalf), centre),
          _mm_sub_epi16(_mm_and_si128(load(in.cr), lowHalf), centre), out, true);
}

void macroblockLineToRgbAvx2(const InverseMatrix& m, const uint16_t* lumaLeft, const uint16_t* lumaRight,
                             const uint16_t* cb, const uint16_t* cr, RgbGroup& out) {
  const __m128i centre = _mm_set1_epi16(static_cast<short>(0x8000));
  convert(m, _mm256_slli_epi16(loadPair(lumaLeft, lumaRight), 2), _mm_sub_epi16(_mm_slli_epi16(load(cb), 2), centre),
          _mm_sub_epi16(_mm_slli_epi16(load(cr), 2), centre), out);
}

}  // namespace kelzi
