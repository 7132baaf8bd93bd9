// SSE2 form of the YCbCr to RGB group kernel: the chroma terms come from one
// multiply-add per (Cb, Cr) pair, the odd pixels' terms from the 32-bit terms
// shifted by one lane, and the 32-bit results are limited to 0..65535 before
// the biased signed pack to words.
#include <emmintrin.h>

#include "raster/kernels/ycc_to_rgb.h"

namespace kelzi {

namespace {

struct TermPair {
  __m128i low;   // chroma samples 0-3
  __m128i high;  // chroma samples 4-7
};

inline __m128i pairCoefficients(int32_t onCb, int32_t onCr) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(onCr) << 16) |
                                             (static_cast<uint32_t>(onCb) & 0xFFFF)));
}

// With `times257` the terms are multiplied by 257 (t + (t << 8)): the products
// of chroma spread by 257, which is too wide for the 16-bit lanes itself.
inline TermPair terms(__m128i pairsLow, __m128i pairsHigh, __m128i coefficients, bool times257) {
  TermPair t{_mm_madd_epi16(pairsLow, coefficients), _mm_madd_epi16(pairsHigh, coefficients)};
  if (times257) {
    t.low = _mm_add_epi32(t.low, _mm_slli_epi32(t.low, 8));
    t.high = _mm_add_epi32(t.high, _mm_slli_epi32(t.high, 8));
  }
  return t;
}

// Terms of pixels 0-3, 4-7, 8-11 and 12-15: even pixels t(j), odd pixels the
// mean of t(j) and t(j + 1), pixel 15 t(7).
struct PixelTerms {
  __m128i p[4];
};

inline PixelTerms spread(const TermPair& t) {
  const __m128i nextLow = _mm_or_si128(_mm_srli_si128(t.low, 4), _mm_slli_si128(t.high, 12));
  const __m128i nextHigh =
      _mm_or_si128(_mm_srli_si128(t.high, 4), _mm_slli_si128(_mm_srli_si128(t.high, 12), 12));
  const __m128i oddLow = _mm_srai_epi32(_mm_add_epi32(t.low, nextLow), 1);
  const __m128i oddHigh = _mm_srai_epi32(_mm_add_epi32(t.high, nextHigh), 1);
  return {{_mm_unpacklo_epi32(t.low, oddLow), _mm_unpackhi_epi32(t.low, oddLow),
           _mm_unpacklo_epi32(t.high, oddHigh), _mm_unpackhi_epi32(t.high, oddHigh)}};
}

// (v + 8192) >> 14 limited to 0..65535, four 32-bit lanes.
inline __m128i finish(__m128i sum) {
  __m128i v = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14);
  v = _mm_and_si128(v, _mm_cmpgt_epi32(v, _mm_set1_epi32(-1)));
  const __m128i top = _mm_set1_epi32(65535);
  const __m128i over = _mm_cmpgt_epi32(v, top);
  return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, top));
}

// Eight 32-bit lanes holding 0..65535 as eight unsigned words.
inline __m128i packWords(__m128i a, __m128i b) {
  const __m128i bias = _mm_set1_epi32(32768);
  const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
  return _mm_xor_si128(packed, _mm_set1_epi16(static_cast<short>(0x8000)));
}

inline void store(uint16_t* dst, __m128i v) {
  _mm_store_si128(reinterpret_cast<__m128i*>(dst), v);
}

// luma0/luma1: unsigned luma words on the 16-bit scale; cb/cr: the centred
// chroma words, or with `times257` the chroma offsets c - 128 whose terms are
// spread by 257.
void convert(const InverseMatrix& m, __m128i luma0, __m128i luma1, __m128i cb, __m128i cr,
             RgbGroup& out, bool times257 = false) {
  const __m128i pairsLow = _mm_unpacklo_epi16(cb, cr);
  const __m128i pairsHigh = _mm_unpackhi_epi16(cb, cr);
  const PixelTerms red = spread(terms(pairsLow, pairsHigh, pairCoefficients(0, m.red), times257));
  const PixelTerms green =
      spread(terms(pairsLow, pairsHigh, pairCoefficients(m.greenFromCb, m.greenFromCr), times257));
  const PixelTerms blue = spread(terms(pairsLow, pairsHigh, pairCoefficients(m.blue, 0), times257));

  const __m128i zero = _mm_setzero_si128();
  const __m128i luma[4] = {
      _mm_slli_epi32(_mm_unpacklo_epi16(luma0, zero), 14),
      _mm_slli_epi32(_mm_unpackhi_epi16(luma0, zero), 14),
      _mm_slli_epi32(_mm_unpacklo_epi16(luma1, zero), 14),
      _mm_slli_epi32(_mm_unpackhi_epi16(luma1, zero), 14),
  };
  __m128i r[4], g[4], b[4];
  for (int i = 0; i < 4; ++i) {
    r[i] = finish(_mm_add_epi32(luma[i], red.p[i]));
    g[i] = finish(_mm_sub_epi32(luma[i], green.p[i]));
    b[i] = finish(_mm_add_epi32(luma[i], blue.p[i]));
  }
  store(out.red, packWords(r[0], r[1]));
  store(out.red + 8, packWords(r[2], r[3]));
  store(out.green, packWords(g[0], g[1]));
  store(out.green + 8, packWords(g[2], g[3]));
  store(out.blue, packWords(b[0], b[1]));
  store(out.blue + 8, packWords(b[2], b[3]));
}

inline __m128i load(const void* src) { return _mm_loadu_si128(static_cast<const __m128i*>(src)); }

}  // namespace

void yccToRgbGroupSse2(const InverseMatrix& m, const YccGroup& in, RgbGroup& out) {
  convert(m, load(in.luma), load(in.luma + 8), load(in.cb), load(in.cr), out);
}

void ycc8ToRgb16GroupSse2(const InverseMatrix& m, const Ycc8Group& in, RgbGroup& out) {
  const __m128i low = _mm_set1_epi16(0x00FF);
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i y0 = _mm_and_si128(load(in.luma), low);
  const __m128i y1 = _mm_and_si128(load(in.luma + 8), low);
  convert(m, _mm_or_si128(_mm_slli_epi16(y0, 8), y0), _mm_or_si128(_mm_slli_epi16(y1, 8), y1),
          _mm_sub_epi16(_mm_and_si128(load(in.cb), low), centre), _mm_sub_epi16(_mm_and_si128(load(in.cr), low), centre),
          out, true);
}

void macroblockLineToRgbSse2(const InverseMatrix& m, const uint16_t* lumaLeft,
                             const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                             RgbGroup& out) {
  const __m128i centre = _mm_set1_epi16(static_cast<short>(0x8000));
  convert(m, _mm_slli_epi16(load(lumaLeft), 2), _mm_slli_epi16(load(lumaRight), 2),
          _mm_sub_epi16(_mm_slli_epi16(load(cb), 2), centre),
          _mm_sub_epi16(_mm_slli_epi16(load(cr), 2), centre), out);
}

}  // namespace kelzi
