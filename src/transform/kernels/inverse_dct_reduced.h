// Inverse DCT kernels of the reduced-size plane stages (half and quarter size).
//
// A reduced kernel evaluates only the samples a reduced picture needs: all eight
// rows of four results. A luma block takes the 4-point inverse transform of its
// four lowest horizontal frequencies (the even half of the full butterfly; the
// results are the columns of a half-width block); any other block takes the
// 8-point transform at its columns 0, 2, 4 and 6 (the even outputs of the full
// butterfly). Vertically the full 8-point butterfly runs at all eight rows.
//
// The arithmetic is 16-bit throughout: sums wrap, and every product keeps the
// upper half of a signed 16x16-bit product of an argument shifted left by `pre`
// bits, the result then shifted left by `post` bits (`pre` + `post` is fixed per
// constant, so each constant stands for one factor; where the shift sits only
// changes the rounding). Input: the decoder's coefficient order (see
// inverse_dct_kernels.h). Output: 32 clamped samples, row y result x at 4y + x;
// the block is read completely before anything is written.
#pragma once

#include <array>
#include <cstdint>

#include "transform/kernels/inverse_dct_butterfly.h"

namespace kelzi {

struct ReducedProduct {
  int16_t c;
  uint8_t pre, post;
};
// One product per butterfly site, indexed by idct::Product.
using ReducedPass = std::array<ReducedProduct, idct::kProductCount>;

namespace reduced {

// c4, k2, k6 and k1, k3, k5, k7 at the scale their shift totals (1, 1, 2, 2, 2,
// 2, 3) make them stand for cos(pi/4) and 1/(2 cos(n pi/16)).
inline constexpr int16_t kC4 = 23170, kK2 = 17734, kK6 = 21407, kK1 = 8352, kK3 = 9852, kK5 = 14745, kK7 = 20995;

constexpr ReducedPass pass(uint8_t t23, uint8_t t56, uint8_t t47, uint8_t v, uint8_t u, uint8_t q, uint8_t r,
                           uint8_t h0, uint8_t h1, uint8_t h2, uint8_t h3) {
  // Each argument is the pre-shift; the post-shift makes up the constant's total.
  auto p = [](int16_t c, uint8_t pre, uint8_t total) { return ReducedProduct{c, pre, uint8_t(total - pre)}; };
  return {p(kC4, t23, 1), p(kC4, t56, 1), p(kC4, t47, 1), p(kK2, v, 1), p(kK6, u, 2), p(kK2, q, 1),
          p(kK6, r, 2),   p(kK1, h0, 2),  p(kK3, h1, 2),  p(kK5, h2, 2), p(kK7, h3, 3)};
}

// Prescale vectors by the word position (0, 1 | 2 to 7): T1 for stored rows 0
// and 1 and T2 for rows 2 to 7 of the 8-point path; TA, TB and TC for stored
// rows 0, 2 and 4/6 of the 4-point path.
inline constexpr int16_t kT1[2] = {16384, 23168}, kT2[2] = {23168, 32764};
inline constexpr int16_t kTA[2] = {4096, 5792}, kTB[2] = {4095, 5791}, kTC[2] = {5792, 8191};

}  // namespace reduced

// 8-bit samples (0..255): coefficients shifted left by 4, one offset 8224 (mid
// level 128 << 6 plus the half step) for both paths, samples = row >> 6.
struct ReducedForm8 {
  static constexpr int kLoadShift = 4;
  static constexpr int kChromaPrescalePost = 1, kLumaPrescalePost = 3;
  static constexpr ReducedPass kChroma1 = reduced::pass(1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 2);
  static constexpr ReducedPass kLuma1 = reduced::pass(1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 2);
  static constexpr ReducedPass kChroma2 = reduced::pass(1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1);
  static constexpr ReducedPass kLuma2 = reduced::pass(0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1);
  static constexpr int16_t kChromaOffset = 8224, kLumaOffset = 8224;
  static constexpr int16_t kChromaRound = 0, kLumaRound = 0;
  static constexpr int kChromaShift = 6, kLumaShift = 6;
  static constexpr int16_t kMaxValue = 255;
};

// 10-bit samples (0..1023): coefficients shifted left by 3; the chroma path
// carries 512 << 4 plus the half step in its offset (samples = row >> 4), the
// luma path adds 512 << 3 plus the half step at the end (samples = (row + 4100) >> 3).
struct ReducedForm10 {
  static constexpr int kLoadShift = 3;
  static constexpr int kChromaPrescalePost = 0, kLumaPrescalePost = 1;
  static constexpr ReducedPass kChroma1 = reduced::pass(1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 2);
  static constexpr ReducedPass kLuma1 = reduced::pass(0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 2);
  static constexpr ReducedPass kChroma2 = reduced::pass(1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1);
  static constexpr ReducedPass kLuma2 = reduced::pass(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  static constexpr int16_t kChromaOffset = 8200, kLumaOffset = 0;
  static constexpr int16_t kChromaRound = 0, kLumaRound = 4100;
  static constexpr int kChromaShift = 4, kLumaShift = 3;
  static constexpr int16_t kMaxValue = 1023;
};

// `luma`: the 4-point path (component code 1), else the 8-point path.
using InverseDctReducedFn = void (*)(const int16_t* coeffs, int16_t* samples, bool luma);
void inverseDctReduced8Scalar(const int16_t* coeffs, int16_t* samples, bool luma);
void inverseDctReduced8Sse2(const int16_t* coeffs, int16_t* samples, bool luma);
void inverseDctReduced10Scalar(const int16_t* coeffs, int16_t* samples, bool luma);
void inverseDctReduced10Sse2(const int16_t* coeffs, int16_t* samples, bool luma);

}  // namespace kelzi
