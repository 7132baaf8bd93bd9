// SSE2 colour transform of 4:4:4 coefficient macroblocks: one row of eight
// coefficients of each block of a group at a time, 32-bit multiply-add sums,
// rounding shift, saturation to 16 bits and the clamp.
#include "transform/kernels/colour_transform444_kernels.h"
#include "transform/kernels/simd_common_sse2.h"

namespace kelzi {
namespace {

using simd::pairConst;

// Blocks of one group lie two apart, hence the steps of 128 and 256 coefficients below: group 2
// starts at 384, 512 and 640, which are blocks 6, 8 and 10.
constexpr int kGroupFirstBlock[4] = {0, 1, 6, 7};

inline __m128i load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Eight 32-bit sums, with coefficients 0 to 3 of the row in lo and 4 to 7 in hi.
struct Sums {
  __m128i lo, hi;
};

// Interleaving a with b puts both factors of a coefficient side by side, so one multiply-add
// yields a * first + b * second in each 32-bit lane.
inline Sums madd2(__m128i a, __m128i b, __m128i pair) {
  return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair)};
}
inline Sums operator+(Sums x, Sums y) { return {_mm_add_epi32(x.lo, y.lo), _mm_add_epi32(x.hi, y.hi)}; }
// The pack restores the order 0 to 7 and saturates. A value of 40000 becomes 32767, still above
// 4095, so the range test and the clamp come out as they would on the full value.
inline __m128i shiftPack(Sums s) { return _mm_packs_epi32(_mm_srai_epi32(s.lo, 14), _mm_srai_epi32(s.hi, 14)); }

}  // namespace

void rgbToYcc444Sse2(const int16_t* src, int16_t* dst, size_t macroblocks, uint8_t* flags) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_set1_epi16(-4096), hi = _mm_set1_epi16(4095);
  // The rounding half travels as the weight of a constant 1: the second pair computes 1183 * b +
  // 8192 * 1 in a single multiply-add.
  const __m128i yRg = pairConst(3483, 11718), yB = pairConst(1183, 8192);
  const __m128i cbRg = pairConst(-1920, -6459), cbB = pairConst(8379, 8192);
  const __m128i crRg = pairConst(8379, -7611), crB = pairConst(-768, 8192);
  for (size_t mb = 0; mb < macroblocks; ++mb) {
    const int16_t* s = src + mb * kCoefficientsPerMacroblock444;
    int16_t* d = dst + mb * kCoefficientsPerMacroblock444;
    __m128i outOfRange = _mm_setzero_si128();
    auto clampTracked = [&](__m128i v) {
      // The test must look at v before it is clamped; the lanes that fail are gathered over all
      // four groups.
      outOfRange = _mm_or_si128(outOfRange, _mm_or_si128(_mm_cmplt_epi16(v, lo), _mm_cmpgt_epi16(v, hi)));
      return _mm_min_epi16(_mm_max_epi16(v, lo), hi);
    };
    for (int g = 0; g < 4; ++g) {
      const size_t b0 = static_cast<size_t>(kGroupFirstBlock[g]) * 64, b1 = b0 + 128, b2 = b0 + 256;
      for (int i = 0; i < 64; i += 8) {
        // All three rows are loaded before the first store, so the transform can run in place.
        const __m128i r = load(s + b0 + i), gr = load(s + b1 + i), b = load(s + b2 + i);
        const __m128i y = shiftPack(madd2(r, gr, yRg) + madd2(b, one, yB));
        const __m128i cb = shiftPack(madd2(r, gr, cbRg) + madd2(b, one, cbB));
        const __m128i cr = shiftPack(madd2(r, gr, crRg) + madd2(b, one, crB));
        store(d + b0 + i, clampTracked(y));
        store(d + b1 + i, clampTracked(cb));
        store(d + b2 + i, clampTracked(cr));
      }
    }
    flags[mb] = _mm_movemask_epi8(outOfRange) ? 1 : 0;
  }
}

void yccToRgb444Sse2(const int16_t* src, int16_t* dst, size_t macroblocks, const uint8_t* flags) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_set1_epi16(-4096), hi = _mm_set1_epi16(4095);
  const __m128i rYCr = pairConst(16384, 25226), gYCb = pairConst(16384, -3001), bYCb = pairConst(16384, 29724);
  // G has three inputs, which leaves a free place in its second pair for the rounding term. It is
  // 8191, not 8192, because G subtracts the rounded chroma sum, as in the scalar function.
  const __m128i gCr = pairConst(-7499, 8191);
  // R and B fill their only pair with Y and one chroma weight, so their rounding has to be added
  // separately.
  const Sums half = {_mm_set1_epi32(8192), _mm_set1_epi32(8192)};
  for (size_t mb = 0; mb < macroblocks; ++mb) {
    if (!flags[mb]) continue;
    const int16_t* s = src + mb * kCoefficientsPerMacroblock444;
    int16_t* d = dst + mb * kCoefficientsPerMacroblock444;
    for (int g = 0; g < 4; ++g) {
      const size_t b0 = static_cast<size_t>(kGroupFirstBlock[g]) * 64, b1 = b0 + 128, b2 = b0 + 256;
      for (int i = 0; i < 64; i += 8) {
        const __m128i y = load(s + b0 + i), cb = load(s + b1 + i), cr = load(s + b2 + i);
        const __m128i r = shiftPack(madd2(y, cr, rYCr) + half);
        const __m128i gr = shiftPack(madd2(y, cb, gYCb) + madd2(cr, one, gCr));
        const __m128i b = shiftPack(madd2(y, cb, bYCb) + half);
        // Clamped without tracking, since the flags are only input here.
        store(d + b0 + i, _mm_min_epi16(_mm_max_epi16(r, lo), hi));
        store(d + b1 + i, _mm_min_epi16(_mm_max_epi16(gr, lo), hi));
        store(d + b2 + i, _mm_min_epi16(_mm_max_epi16(b, lo), hi));
      }
    }
  }
}

}  // namespace kelzi
