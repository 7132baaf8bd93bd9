// Scalar inverse DCT kernels, step for step as the vector kernels compute.
#include "transform/kernels/inverse_dct_kernels.h"

#include "transform/kernels/fixed_point.h"

namespace kelzi {
namespace {

using fixed::add32;
using fixed::clamp;
using fixed::mul32;
using fixed::sat16;
using fixed::sub32;
using fixed::wrap16;

// Butterfly constants (Q15 unless noted): cos(pi/4) and 1/(2 cos(n pi/16)).
constexpr int32_t kC4 = 23170, kK2 = 17734, kK6 = 21407 /* Q14 */, kK1 = 16705, kK3 = 19705,
                  kK5 = 29490, kK7 = 20995 /* Q13 */;

// sat16((x * c + 2^(s-1)) >> s) on 16-bit values.
inline int16_t mul16(int16_t x, int32_t c, int s) { return sat16((x * c + (1 << (s - 1))) >> s); }

// The 8-point butterfly in 16-bit wrapping arithmetic: inputs in bit-reversed
// frequency order, outputs in position order.
void butterfly16(const int16_t i[8], int16_t o[8]) {
  const int16_t t23 = mul16(wrap16(i[2] + i[3]), kC4, 15);
  const int16_t t56 = mul16(wrap16(i[5] + i[6]), kC4, 15);
  const int16_t s46 = wrap16(i[4] + i[6]);
  const int16_t t47 = mul16(wrap16(i[5] + i[7] + s46), kC4, 15);
  const int16_t e0 = wrap16(i[0] + i[1]), e1 = wrap16(i[0] - i[1]);
  const int16_t v = mul16(wrap16(i[2] + t23), kK2, 15);
  const int16_t u = mul16(wrap16(i[2] - t23), kK6, 14);
  const int16_t p = wrap16(i[4] + t56), m = wrap16(i[4] - t56);
  const int16_t q = mul16(wrap16(s46 + t47), kK2, 15);
  const int16_t r = mul16(wrap16(s46 - t47), kK6, 14);
  const int16_t h0 = mul16(wrap16(p + q), kK1, 15);
  const int16_t h1 = mul16(wrap16(m + r), kK3, 15);
  const int16_t h2 = mul16(wrap16(m - r), kK5, 15);
  const int16_t h3 = mul16(wrap16(p - q), kK7, 13);
  const int16_t g0 = wrap16(e0 + v), g1 = wrap16(e1 + u), g2 = wrap16(e1 - u), g3 = wrap16(e0 - v);
  o[0] = wrap16(g0 + h0);
  o[1] = wrap16(g1 + h1);
  o[2] = wrap16(g2 + h2);
  o[3] = wrap16(g3 + h3);
  o[4] = wrap16(g3 - h3);
  o[5] = wrap16(g2 - h2);
  o[6] = wrap16(g1 - h1);
  o[7] = wrap16(g0 - h0);
}

// (x * c + 2^(s-1)) >> s with the low 32 bits of the product.
inline int32_t mul32r(int32_t x, int32_t c, int s) { return add32(mul32(x, c), 1 << (s - 1)) >> s; }

// The same butterfly in 32-bit wrapping arithmetic. The second pass halves the
// arguments of the k2, k1 and k3 multiplications and shifts by 14 instead of 15.
template <bool kSecondPass>
void butterfly32(const int32_t i[8], int32_t o[8]) {
  auto halfMul = [](int32_t x, int32_t c) { return kSecondPass ? mul32r(x >> 1, c, 14) : mul32r(x, c, 15); };
  const int32_t t23 = mul32r(add32(i[2], i[3]), kC4, 15);
  const int32_t t56 = mul32r(add32(i[5], i[6]), kC4, 15);
  const int32_t s46 = add32(i[4], i[6]);
  const int32_t t47 = mul32r(add32(add32(i[5], i[7]), s46), kC4, 15);
  const int32_t e0 = add32(i[0], i[1]), e1 = sub32(i[0], i[1]);
  const int32_t v = halfMul(add32(i[2], t23), kK2);
  const int32_t u = mul32r(sub32(i[2], t23), kK6, 14);
  const int32_t p = add32(i[4], t56), m = sub32(i[4], t56);
  const int32_t q = halfMul(add32(s46, t47), kK2);
  const int32_t r = mul32r(sub32(s46, t47), kK6, 14);
  const int32_t h0 = halfMul(add32(p, q), kK1);
  const int32_t h1 = halfMul(add32(m, r), kK3);
  const int32_t h2 = mul32r(sub32(m, r), kK5, 15);
  const int32_t h3 = mul32r(sub32(p, q), kK7, 13);
  const int32_t g0 = add32(e0, v), g1 = add32(e1, u), g2 = sub32(e1, u), g3 = sub32(e0, v);
  o[0] = add32(g0, h0);
  o[1] = add32(g1, h1);
  o[2] = add32(g2, h2);
  o[3] = add32(g3, h3);
  o[4] = sub32(g3, h3);
  o[5] = sub32(g2, h2);
  o[6] = sub32(g1, h1);
  o[7] = sub32(g0, h0);
}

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
    butterfly16(in, o);
    for (int x = 0; x < 8; ++x) pass1[x][c] = o[x];
  }
  for (int x = 0; x < 8; ++x) {
    int16_t z[8];
    butterfly16(pass1[x], z);
    for (int y = 0; y < 8; ++y) {
      const int32_t h = (y & 1) ? 8223 : 8224;
      const int32_t s = clamp(wrap16(z[y] + h) >> 6, 0, 255);
      out[8 * y + x] = static_cast<uint16_t>(s << storeShift);
    }
  }
}

void inverseDctHighScalar(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step) {
  int32_t a[8][8];
  for (int k = 0; k < 8; ++k) {
    for (int c = 0; c < 8; ++c) {
      const int32_t t = lowPair(k) && lowPair(c) ? 16384 : (lowPair(k) || lowPair(c) ? 23168 : 32767);
      a[k][c] = (coeffs[8 * k + c] * t + 1024) >> 11;
    }
  }
  int32_t pass1[8][8];  // pass1[x][c], held as 16-bit values
  for (int c = 0; c < 8; ++c) {
    int32_t in[8], o[8];
    for (int j = 0; j < 8; ++j) in[j] = a[j][c];
    butterfly32<false>(in, o);
    for (int x = 0; x < 8; ++x) pass1[x][c] = sat16(add32(o[x], 1) >> 1);
  }
  for (int x = 0; x < 8; ++x) {
    int32_t z[8];
    butterfly32<true>(pass1[x], z);
    for (int y = 0; y < 8; ++y) {
      const int32_t add = (y == 1 || y == 4) ? step.addRows14 : step.addOtherRows;
      const int32_t s = clamp(add32(z[y], add) >> step.shift, 0, step.maxValue);
      out[8 * y + x] = static_cast<uint16_t>(s << step.storeShift);
    }
  }
}

}  // namespace kelzi
