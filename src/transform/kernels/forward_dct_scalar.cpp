// Scalar forward DCT kernels, written step for step as the vector kernels
// compute: the same widths, wraps, saturations and rounding addends.
#include "transform/kernels/forward_dct_kernels.h"

#include "transform/kernels/fixed_point.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

using fixed::add32;
using fixed::mul32;
using fixed::sat16;
using fixed::sub32;
using fixed::wrap16;

// Row pass shared by both transforms: exact in integers for in-range samples,
// 16-bit wrap in the butterflies otherwise. rows[y][u] is frequency u of row y.
void rowPass(const int16_t* block, int32_t rows[8][8]) {
  for (int y = 0; y < 8; ++y) {
    const int16_t* x = block + 8 * y;
    // The operands are promoted to int, so the sum itself is exact and wrap16 then drops to 16
    // bits as the vector lanes do.
    const int16_t s07 = wrap16(x[0] + x[7]), d07 = wrap16(x[0] - x[7]);
    const int16_t s16 = wrap16(x[1] + x[6]), d16 = wrap16(x[1] - x[6]);
    const int16_t s25 = wrap16(x[2] + x[5]), d25 = wrap16(x[2] - x[5]);
    const int16_t s34 = wrap16(x[3] + x[4]), d34 = wrap16(x[3] - x[4]);
    const int16_t t0 = wrap16(s07 + s34), t3 = wrap16(s07 - s34);
    const int16_t t1 = wrap16(s16 + s25), t2 = wrap16(s16 - s25);
    const int16_t g = wrap16(t0 + t1), h = wrap16(t0 - t1);
    // No product sum below can leave 32 bits: the constants are below 2^15.
    const int32_t a = 18205 * d07 + 27246 * d34;
    const int32_t b = 27246 * d07 - 18205 * d34;
    const int32_t c = 6393 * d16 + 32138 * d25;
    const int32_t d = 32138 * d16 - 6393 * d25;
    int32_t* r = rows[y];
    // g and h are 16-bit values, so the product stays within -2^30..2^30 and needs no wrapping
    // helper.
    r[0] = g * 32768;
    r[4] = h * 32768;
    r[2] = 30274 * t3 + 12540 * t2;
    r[6] = 12540 * t3 - 30274 * t2;
    // These sums can pass 32 bits for samples outside the supported range; add32 and sub32 wrap
    // there like the vector lanes, where plain int arithmetic would be undefined.
    r[1] = add32(add32(b, c), add32(a, d));
    r[3] = sub32(b, c);
    r[5] = sub32(a, d);
    r[7] = sub32(add32(b, c), add32(a, d));
  }
}

// sat16((v + 2^(n-1)) >> n) with the addition wrapping at 32 bits.
inline int16_t roundShift16(int32_t v, int n) { return sat16(add32(v, 1 << (n - 1)) >> n); }

// Class P marks the frequencies that leave the row pass with an extra gain of sqrt(2): 0 and 4
// skip the multiply by cos(pi/4), and 1 and 7 are sums of two rotated pairs. The column passes
// pick their output factors by it.
inline bool isClassP(int u) { return u == 0 || u == 1 || u == 4 || u == 7; }

void storeZigzag(const int16_t natural[64], int16_t* dst) {
  // kZigzagScan[k] is the row-major index of scan position k, so this gathers into dst in order.
  for (int k = 0; k < 64; ++k) dst[k] = natural[kZigzagScan[k]];
}

// Handles one column u at a time and writes out[8 * v + u]. The steps keep the order of the vector
// version, since moving a rounding shift would change low bits.
void columnPass8(const int32_t rows[8][8], int16_t out[64]) {
  for (int u = 0; u < 8; ++u) {
    int32_t c[8];
    for (int y = 0; y < 8; ++y) c[y] = rows[y][u];
    const int32_t s07 = add32(c[0], c[7]), s16 = add32(c[1], c[6]);
    const int32_t s25 = add32(c[2], c[5]), s34 = add32(c[3], c[4]);
    const int32_t t0 = add32(s07, s34), t1 = add32(s16, s25);
    const int16_t d07 = roundShift16(sub32(c[0], c[7]), 13);
    const int16_t d16 = roundShift16(sub32(c[1], c[6]), 13);
    const int16_t d25 = roundShift16(sub32(c[2], c[5]), 13);
    const int16_t d34 = roundShift16(sub32(c[3], c[4]), 13);
    const int16_t t3 = roundShift16(sub32(s07, s34), 13);
    const int16_t t2 = roundShift16(sub32(s16, s25), 13);
    const int16_t z0 = roundShift16(add32(t0, t1), 13);
    const int16_t z4 = roundShift16(sub32(t0, t1), 13);
    // Both inputs are 16-bit and the constants add up to 42814, so the sum stays below 1.41 * 10^9
    // and plain int arithmetic suffices.
    const int16_t z2 = roundShift16(30274 * t3 + 12540 * t2, 15);
    const int16_t z6 = roundShift16(12540 * t3 - 30274 * t2, 15);
    const int32_t a = 18205 * d07 + 27246 * d34;
    const int32_t b = 27246 * d07 - 18205 * d34;
    const int32_t cc = 6393 * d16 + 32138 * d25;
    const int32_t d = 32138 * d16 - 6393 * d25;
    const int16_t z3 = roundShift16(sub32(b, cc), 15);
    const int32_t p = add32(a, d) >> 1;
    const int32_t q = add32(cc, b) >> 1;
    const int32_t r = sub32(a, d);

    const bool classP = isClassP(u);
    const int32_t fa = classP ? 16383 : 23170;
    const int32_t fb = classP ? 23170 : 32767;
    auto finish = [](int16_t z, int32_t k) -> int16_t {
      // For z = 25600 and k = 16383 the product shifted by 16 is 6399, and (6399 + 4) >> 3 gives
      // 800, eight times a constant sample of 100.
      return static_cast<int16_t>(wrap16(((z * k) >> 16) + 4) >> 3);
    };
    int16_t* col = out + u;
    col[8 * 0] = finish(z0, fa);
    col[8 * 4] = finish(z4, fa);
    col[8 * 2] = finish(z2, fb);
    col[8 * 6] = finish(z6, fb);
    col[8 * 3] = finish(z3, fb);
    if (classP) {
      // The wrap to 16 bits, not a saturation, mirrors the multiply-add that reads just the low
      // word of the lane.
      const int16_t r1 = wrap16(add32(r, 16384) >> 15);
      col[8 * 1] = sat16(add32(add32(q, p), 1 << 18) >> 19);
      col[8 * 7] = sat16(add32(sub32(q, p), 1 << 18) >> 19);
      col[8 * 5] = sat16((23170 * r1 + (1 << 18)) >> 19);
    } else {
      // Class Q still needs a factor of about sqrt(1/2), so p and q are rounded to 16 bits and
      // multiplied by 23170; class P already has the right ratio and skips that.
      const int16_t p1 = roundShift16(p, 14), q1 = roundShift16(q, 14);
      col[8 * 1] = sat16((23170 * p1 + 23170 * q1 + (1 << 18)) >> 19);
      col[8 * 7] = sat16((23170 * q1 - 23170 * p1 + (1 << 18)) >> 19);
      col[8 * 5] = sat16(add32(r, 1 << 18) >> 19);
    }
  }
}

void columnPassHigh(const int32_t rows[8][8], int k, int16_t out[64]) {
  const int sh = 1 + 2 * k, sho = 14 + 2 * k;
  // rnd is half of 2^sh, so even sums round to nearest. rndOdd is far below half of 2^sho, so
  // differences round close to downwards: at k 0, 16370 gives 0 and 16371 gives 1.
  const int32_t rnd = 1 << (2 * k), rndOdd = 13 << (2 * k);
  constexpr int32_t c1 = 32138, c2 = 30274, c3 = 27246, c4 = 23170, c5 = 18205, c6 = 12540,
                    c7 = 6393, half = 16383, one = 32767;
  // mul32 keeps the low 32 bits, and the two shifts divide by 2^19 together. A p of 25600 with
  // factor 16383 gives 419404800, then 104851200 after the first shift, and 800 at the end.
  auto fin = [](int32_t m, int32_t p) { return add32(mul32(m, p) >> 2, 65536) >> 17; };
  for (int u = 0; u < 8; ++u) {
    int32_t h[8];
    for (int y = 0; y < 8; ++y) h[y] = rows[y][u];
    const int32_t s07 = add32(add32(h[0], h[7]), rnd) >> sh;
    const int32_t s16 = add32(add32(h[1], h[6]), rnd) >> sh;
    const int32_t s25 = add32(add32(h[2], h[5]), rnd) >> sh;
    const int32_t s34 = add32(add32(h[3], h[4]), rnd) >> sh;
    const int32_t a = add32(add32(s07, s34), 1) >> 1;
    const int32_t b = add32(add32(s16, s25), 1) >> 1;
    const int16_t e0 = roundShift16(sub32(s07, s34), 14);
    const int16_t e1 = roundShift16(sub32(s16, s25), 14);
    const int16_t d07 = sat16(add32(sub32(h[0], h[7]), rndOdd) >> sho);
    const int16_t d16 = sat16(add32(sub32(h[1], h[6]), rndOdd) >> sho);
    const int16_t d25 = sat16(add32(sub32(h[2], h[5]), rndOdd) >> sho);
    const int16_t d34 = sat16(add32(sub32(h[3], h[4]), rndOdd) >> sho);
    // The products of 16-bit values fit in int, and halving t1 to t4 keeps the following sums and
    // differences in range too.
    const int32_t t1 = (c5 * d07 + c3 * d34 + 1) >> 1;
    const int32_t t2 = (c1 * d16 - c7 * d25 + 1) >> 1;
    const int32_t t3 = (c7 * d16 + c1 * d25 + 1) >> 1;
    const int32_t t4 = (c3 * d07 - c5 * d34 + 1) >> 1;
    const int32_t q1 = add32(t1, t2) >> 1;
    const int32_t q2 = add32(t3, t4) >> 1;

    const bool classP = isClassP(u);
    const int32_t mEven = classP ? half : c4;  // frequencies 0 and 4
    const int32_t mOdd = classP ? c4 : one;    // frequencies 2, 6, 3 (and 5 in class P)
    int32_t y[8];
    y[0] = fin(mEven, add32(add32(a, b), 1024) >> 11);
    y[4] = fin(mEven, add32(sub32(a, b), 1024) >> 11);
    y[2] = fin(mOdd, (c2 * e0 + c6 * e1 + 4096) >> 13);
    y[6] = fin(mOdd, (c6 * e0 - c2 * e1 + 4096) >> 13);
    y[3] = fin(mOdd, add32(sub32(t4, t3), 4096) >> 13);
    if (classP) {
      y[5] = fin(c4, add32(sub32(t1, t2), 4096) >> 13);
      y[1] = add32(add32(q1, q2), 65536) >> 17;
      y[7] = add32(sub32(q2, q1), 65536) >> 17;
    } else {
      // Cutting 13 bits from q1 before the multiply keeps the product within 32 bits; the matching
      // sum in class P keeps those bits until its final shift.
      const int32_t w1 = mul32(c4, add32(q1, 4096) >> 13) >> 1;
      const int32_t w2 = mul32(c4, add32(q2, 4096) >> 13) >> 1;
      y[5] = add32(sub32(t1, t2), 65536) >> 17;
      y[1] = add32(add32(w1, w2), 65536) >> 17;
      y[7] = add32(sub32(w2, w1), 65536) >> 17;
    }
    // Saturation is the last step, so y stays in 32 bits until here.
    for (int v = 0; v < 8; ++v) out[8 * v + u] = sat16(y[v]);
  }
}

}  // namespace

void forwardDct8Scalar(const int16_t* src, int16_t* dst, size_t blocks) {
  // Both passes work on local arrays and dst is written last, so src may equal dst. This order
  // must hold in any change.
  for (size_t i = 0; i < blocks; ++i) {
    int32_t rows[8][8];
    int16_t natural[64];
    rowPass(src + 64 * i, rows);
    columnPass8(rows, natural);
    storeZigzag(natural, dst + 64 * i);
  }
}

void forwardDctHighScalar(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  for (size_t i = 0; i < blocks; ++i) {
    int32_t rows[8][8];
    int16_t natural[64];
    // The row pass is the same for all k; the precision step enters in columnPassHigh alone.
    rowPass(src + 64 * i, rows);
    columnPassHigh(rows, k, natural);
    storeZigzag(natural, dst + 64 * i);
  }
}

}  // namespace kelzi
