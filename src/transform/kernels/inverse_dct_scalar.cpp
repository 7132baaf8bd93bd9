// Scalar inverse DCT kernels, step for step as the vector kernels compute, and
// the portable 10-bit transform, which shares their butterfly passes.
#include "transform/kernels/inverse_dct_kernels.h"

#include "transform/kernels/fixed_point.h"
#include "transform/kernels/inverse_dct_butterfly.h"
#include "transform/kernels/portable_inverse_dct.h"

namespace kelzi {
namespace {

using fixed::add32;
using fixed::clamp;
using fixed::mul32;
using fixed::sat16;
using fixed::sub32;
using fixed::wrap16;

// 16-bit arithmetic: wrapping sums, products rounded and saturated.
struct Scalar16 {
  using V = int16_t;
  static V add(V a, V b) { return wrap16(a + b); }
  static V sub(V a, V b) { return wrap16(a - b); }
  template <int S>
  static V mul(V x, int16_t c) { return sat16((x * c + (1 << (S - 1))) >> S); }
  static V halfMul(V x, int16_t c) { return mul<15>(x, c); }
};

// 32-bit arithmetic: wrapping sums, the low 32 bits of products. The second
// pass halves the arguments of the k2, k1 and k3 products and shifts by 14.
template <bool kSecondPass>
struct Scalar32 {
  using V = int32_t;
  static V add(V a, V b) { return add32(a, b); }
  static V sub(V a, V b) { return sub32(a, b); }
  template <int S>
  static V mul(V x, int16_t c) { return add32(mul32(x, c), 1 << (S - 1)) >> S; }
  static V halfMul(V x, int16_t c) { return kSecondPass ? mul<14>(x >> 1, c) : mul<15>(x, c); }
};

// Stored rows and word positions 0 and 1 carry the frequencies 0 and 4.
inline bool lowPair(int n) { return n < 2; }

}  // namespace

void inverseDct8Scalar(const int16_t* coeffs, uint16_t* out, int storeShift) {
  // Prescale by 1 - K/65536 on twice the clamped, scaled coefficient.
  int16_t a[8][8];
  for (int k = 0; k < 8; ++k) {
    for (int c = 0; c < 8; ++c) {
      const int32_t kk = lowPair(k) && lowPair(c) ? 32767 : (lowPair(k) || lowPair(c) ? 19200 : 8);
      const int16_t x2 = static_cast<int16_t>(clamp(coeffs[8 * k + c], -1024, 1023) * 32);
      a[k][c] = static_cast<int16_t>(wrap16(x2 - ((kk * x2) >> 16)) >> 1);
    }
  }
  int16_t pass1[8][8];  // pass1[x][c]
  for (int c = 0; c < 8; ++c) {
    int16_t in[8], o[8];
    for (int j = 0; j < 8; ++j) in[j] = a[j][c];
    idct::butterfly<Scalar16>(in, o);
    for (int x = 0; x < 8; ++x) pass1[x][c] = o[x];
  }
  for (int x = 0; x < 8; ++x) {
    int16_t z[8];
    idct::butterfly<Scalar16>(pass1[x], z);
    for (int y = 0; y < 8; ++y) {
      const int32_t h = (y & 1) ? 8223 : 8224;
      const int32_t s = clamp(wrap16(z[y] + h) >> 6, 0, 255);
      out[8 * y + x] = static_cast<uint16_t>(s << storeShift);
    }
  }
}

namespace {

// Prescale factor T of element 8*k + c: 1/2 for the frequencies 0 and 4 both
// ways, 1/sqrt(2) for one of them, 1 otherwise (Q15).
inline int32_t highPrescale(int k, int c) {
  return lowPair(k) && lowPair(c) ? 16384 : (lowPair(k) || lowPair(c) ? 23168 : 32767);
}

// The two passes of the 32-bit transform on prescaled values a[k][c]; `keep`
// gives what the first pass hands on from a butterfly output. rows[8*y + x].
template <class Keep>
void highPasses(const int32_t a[8][8], Keep keep, int32_t* rows) {
  int32_t pass1[8][8];  // pass1[x][c]
  for (int c = 0; c < 8; ++c) {
    int32_t in[8], o[8];
    for (int j = 0; j < 8; ++j) in[j] = a[j][c];
    idct::butterfly<Scalar32<false>>(in, o);
    for (int x = 0; x < 8; ++x) pass1[x][c] = keep(o[x]);
  }
  for (int x = 0; x < 8; ++x) {
    int32_t z[8];
    idct::butterfly<Scalar32<true>>(pass1[x], z);
    for (int y = 0; y < 8; ++y) rows[8 * y + x] = z[y];
  }
}

}  // namespace

void inverseDctHighScalar(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  int32_t a[8][8];
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c) a[k][c] = (coeffs[8 * k + c] * highPrescale(k, c) + 1024) >> 11;
  int32_t rows[64];
  // The first-pass results are held as 16-bit values.
  highPasses(a, [](int32_t o) { return int32_t{sat16(add32(o, 1) >> 1)}; }, rows);
  for (int y = 0; y < 8; ++y) {
    const int32_t add = (y == 1 || y == 4) ? step.addRows14 : step.addOtherRows;
    for (int x = 0; x < 8; ++x) {
      const int32_t s = clamp(add32(rows[8 * y + x], add) >> step.shift, 0, step.maxValue);
      out[8 * y + x] = static_cast<uint16_t>(s << step.storeShift);
    }
  }
}

void portableInverseDct10Rows(const int16_t* position, int32_t prescaleFactor, int32_t* rows) {
  // The same prescale written on the scale of 2^15, where it wraps at 32 bits.
  int32_t a[8][8];
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c)
      a[k][c] = add32(mul32(prescaleFactor * position[8 * k + c], highPrescale(k, c)), 16384) >> 15;
  highPasses(a, [](int32_t o) { return add32(o, 1) >> 1; }, rows);
}

void inverseDctHighPairScalar(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  inverseDctHighScalar(coeffs, out, step);
  inverseDctHighScalar(coeffs + 64, out + 64, step);
}

void inverseDct8PairScalar(const int16_t* coeffs, uint16_t* out, int storeShift) {
  inverseDct8Scalar(coeffs, out, storeShift);
  inverseDct8Scalar(coeffs + 64, out + 64, storeShift);
}

}  // namespace kelzi
