// Scalar reduced-size inverse DCT kernels, step for step as the vector kernels
// compute.
#include "transform/kernels/inverse_dct_reduced.h"

#include "transform/kernels/fixed_point.h"

namespace kelzi {
namespace {

using fixed::clamp;
using fixed::wrap16;

// The upper half of the signed product of x shifted left by `pre` and c, then
// shifted left by `post`, all in 16 bits.
inline int16_t narrowProduct(int16_t x, int16_t c, int pre, int post) {
  // The wrap drops the bits that `pre` pushes past 16, as a 16-bit lane shift does. With x 1000
  // and c 23170, pre 1 and post 0 give 707, while pre 0 and post 1 give 353 doubled, 706.
  const int16_t shifted = wrap16(int32_t{x} * (1 << pre));
  return wrap16(((int32_t{shifted} * c) >> 16) * (1 << post));
}

// Arithmetic policy for the idct templates; P is a reference template parameter, so each
// multiplier and shift of a pass is fixed at compile time.
template <const ReducedPass& P>
struct ScalarReduced {
  using V = int16_t;
  static V add(V a, V b) { return wrap16(a + b); }
  static V sub(V a, V b) { return wrap16(a - b); }
  template <idct::Product Q>
  static V product(V x) {
    constexpr ReducedProduct p = P[static_cast<int>(Q)];
    return narrowProduct(x, p.c, p.pre, p.post);
  }
};

template <class F>
void reducedBlock(const int16_t* coeffs, int16_t* samples, bool luma) {
  using reduced::kT1, reduced::kT2, reduced::kTA, reduced::kTB, reduced::kTC;
  int16_t rows[8][8];
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c) rows[k][c] = wrap16(int32_t{coeffs[8 * k + c]} * (1 << F::kLoadShift));

  int16_t pass1[4][8];  // pass1[x][c]
  for (int c = 0; c < 8; ++c) {
    // Word positions 0 and 1 hold the vertical frequencies 0 and 4, which take the smaller
    // prescale entry.
    const int hi = c < 2 ? 0 : 1;
    if (luma) {
      const int post = F::kLumaPrescalePost;
      // Stored rows 0, 2, 4 and 6 hold the horizontal frequencies 0, 2, 1 and 3; the odd rows play
      // no part on this path.
      const int16_t in[4] = {narrowProduct(rows[0][c], kTA[hi], 0, post), narrowProduct(rows[2][c], kTB[hi], 0, post),
                             narrowProduct(rows[4][c], kTC[hi], 0, post), narrowProduct(rows[6][c], kTC[hi], 0, post)};
      int16_t g[4];
      idct::evenHalf<ScalarReduced<F::kLuma1>>(in, g);
      for (int x = 0; x < 4; ++x) pass1[x][c] = g[x];
    } else {
      int16_t in[8], o[8];
      for (int k = 0; k < 8; ++k) in[k] = narrowProduct(rows[k][c], (k < 2 ? kT1 : kT2)[hi], 0, F::kChromaPrescalePost);
      idct::butterfly<ScalarReduced<F::kChroma1>>(in, o);
      for (int x = 0; x < 4; ++x) pass1[x][c] = o[2 * x];
    }
  }
  const int16_t offset = luma ? F::kLumaOffset : F::kChromaOffset;
  const int16_t round = luma ? F::kLumaRound : F::kChromaRound;
  const int shift = luma ? F::kLumaShift : F::kChromaShift;
  for (int x = 0; x < 4; ++x) {
    int16_t in[8], y[8];
    for (int c = 0; c < 8; ++c) in[c] = pass1[x][c];
    // The DC word reaches all eight outputs with weight one, so a single addition here shifts the
    // whole column.
    in[0] = wrap16(in[0] + offset);
    if (luma) {
      idct::butterfly<ScalarReduced<F::kLuma2>>(in, y);
    } else {
      idct::butterfly<ScalarReduced<F::kChroma2>>(in, y);
    }
    // The sum wraps to 16 bits before the shift, so the clamp sees the wrapped value. For 10-bit
    // luma a y of 100 gives 4200 >> 3 = 525.
    for (int r = 0; r < 8; ++r)
      samples[4 * r + x] = static_cast<int16_t>(clamp(wrap16(y[r] + round) >> shift, 0, F::kMaxValue));
  }
}

}  // namespace

void inverseDctReduced8Scalar(const int16_t* coeffs, int16_t* samples, bool luma) {
  reducedBlock<ReducedForm8>(coeffs, samples, luma);
}

void inverseDctReduced10Scalar(const int16_t* coeffs, int16_t* samples, bool luma) {
  reducedBlock<ReducedForm10>(coeffs, samples, luma);
}

}  // namespace kelzi
