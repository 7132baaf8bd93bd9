// The portable inverse DCTs of 8-bit samples (full and reduced size) and of
// 10-bit samples at reduced size, written out pass by pass in plain integer
// arithmetic. Products are formed in 64 bits (exact) or, where the form says
// so, modulo 2^32; only the values named as 16-bit are wrapped.
#include "transform/kernels/portable_inverse_dct.h"

#include "transform/kernels/fixed_point.h"

namespace kelzi {
namespace {

using fixed::clamp;

// Keeps the low 16 bits as a signed value; going through unsigned types makes the reduction modulo
// 2^16, so 40000 becomes -25536.
inline int32_t t16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// ---- Full size, 8 bits -----------------------------------------------------

// (x * c + 2^(s-1)) >> s, then its low 16 bits.
template <int S>
inline int32_t r16(int64_t x, int32_t c) { return t16((x * c + (int64_t{1} << (S - 1))) >> S); }

// The 8-point inverse transform of eight 16-bit inputs in bit-reversed
// frequency order; outputs in position order, as exact sums.
void t8Full(const int32_t q[8], int64_t y[8]) {
  // The inputs stand for frequencies 0, 4, 2, 6, 1, 5, 3, 7, so q[0] to q[3] form the even half
  // and q[4] to q[7] the odd half. E0 and E1 stay exact and wrap only once mp or mm has been
  // added.
  const int64_t E0 = int64_t{q[0]} + q[1], E1 = int64_t{q[0]} - q[1];
  const int32_t t = r16<15>(int64_t{q[2]} + q[3], 23170);
  const int32_t mp = r16<15>(int64_t{q[2]} + t, 17734);
  // Shift 14 instead of 15 makes this factor 21407 / 16384, about 1.3066, which is 1/(2 cos(3
  // pi/8)).
  const int32_t mm = r16<14>(int64_t{q[2]} - t, 21407);
  const int32_t e0 = t16(E0 + mp), e3 = t16(E0 - mp), e1 = t16(E1 + mm), e2 = t16(E1 - mm);
  const int32_t u = t16(int64_t{q[4]} + q[6]);
  const int32_t w = r16<15>(int64_t{q[5]} + q[6], 23170);
  const int32_t z = r16<15>(int64_t{t16(int64_t{q[5]} + q[7])} + u, 23170);
  const int32_t b0 = t16(int64_t{q[4]} + w), b1 = t16(int64_t{q[4]} - w);
  const int32_t d0 = r16<15>(int64_t{u} + z, 17734);
  // Doubling the argument at shift 15 has the same effect as shift 14, so d1 uses the same 1.3066
  // factor as mm.
  const int32_t d1 = r16<15>(2 * (int64_t{u} - z), 21407);
  // The four odd terms are scaled by 1/(2 cos(n pi/16)) for n = 1, 3, 5, 7: about 0.510, 0.601,
  // 0.900 and, with the argument times 4, 2.563.
  const int32_t o0 = r16<15>(int64_t{b0} + d0, 16705);
  const int32_t o1 = r16<15>(int64_t{b1} + d1, 19705);
  const int32_t o2 = r16<15>(int64_t{b1} - d1, 29490);
  const int32_t o3 = r16<15>(4 * (int64_t{b0} - d0), 20995);
  // Positions n and 7 - n share an even term and differ in the sign of the odd one. The sums are
  // left unwrapped, so a caller that feeds them to another pass must wrap them itself.
  y[0] = int64_t{e0} + o0;
  y[1] = int64_t{e1} + o1;
  y[2] = int64_t{e2} + o2;
  y[3] = int64_t{e3} + o3;
  y[4] = int64_t{e3} - o3;
  y[5] = int64_t{e2} - o2;
  y[6] = int64_t{e1} - o1;
  y[7] = int64_t{e0} - o0;
}

// ---- Reduced size, 8 bits --------------------------------------------------

// T(x, 16): a truncated product; R(x, 16): rounded with 16384.
inline int64_t tr(int64_t x) { return x >> 16; }
// The addend is a quarter of the divisor, so only a fraction of 0.75 or more rounds up: 49152
// gives 1 and 49151 gives 0.
inline int64_t rd(int64_t x) { return (x + 16384) >> 16; }

// Odd-half terms of one column; o0 to o3 are added at positions 0 to 3 and subtracted at the
// mirrored positions 7 to 4.
struct Odd {
  int32_t o0, o1, o2, o3;
};

// Pass 2 of both 8-bit reductions on one half-size column: q are the eight
// 16-bit values at word positions 0..7. `chroma` picks the rounded products,
// the level shift inside the sums and the plain output shift.
void t8Reduced8(const int32_t q[8], bool chroma, int16_t out[8]) {
  int32_t e0, e1, e2, e3, u, z, b0, b1, d0, d1;
  Odd o;
  if (!chroma) {
    const int64_t E0 = int64_t{q[0]} + q[1], E1 = int64_t{q[0]} - q[1];
    // Doubling after the truncation makes t even, while the chroma branch doubles the argument
    // first. For q[2] + q[3] = 4 this line gives 2 and the chroma one 3, so the two forms cannot
    // be swapped without changing samples.
    const int32_t t = t16(2 * tr((int64_t{q[2]} + q[3]) * 23170));
    const int64_t mp = 2 * tr((int64_t{q[2]} + t) * 17734);
    const int64_t mm = 2 * tr(2 * (int64_t{q[2]} - t) * 21407);
    e0 = t16(E0 + mp), e3 = t16(E0 - mp), e1 = t16(E1 + mm), e2 = t16(E1 - mm);
    u = t16(int64_t{q[4]} + q[6]);
    const int64_t w = 2 * tr((int64_t{q[5]} + q[6]) * 23170);
    z = t16(2 * tr((int64_t{t16(int64_t{q[5]} + q[7])} + u) * 23170));
    b0 = t16(q[4] + w), b1 = t16(q[4] - w);
    d0 = t16(2 * tr((int64_t{u} + z) * 17734));
    d1 = t16(2 * tr(2 * (int64_t{u} - z) * 21407));
    o = {t16(4 * tr((int64_t{b0} + d0) * 8352)), t16(4 * tr((int64_t{b1} + d1) * 9852)),
         t16(4 * tr((int64_t{b1} - d1) * 14745)), t16(4 * tr(2 * (int64_t{b0} - d0) * 20995))};
  } else {
    // 8224 is the mid level 128 << 6 plus the half step 32. Added to both E0 and E1 it reaches all
    // eight outputs, and it is already inside the sums when they wrap to 16 bits.
    const int64_t E0 = int64_t{q[0]} + q[1] + 8224, E1 = int64_t{q[0]} - q[1] + 8224;
    const int32_t t = t16(rd(2 * (int64_t{q[2]} + q[3]) * 23170));
    const int64_t mp = 2 * rd((int64_t{q[2]} + t) * 17734);
    const int64_t mm = 2 * rd(2 * (int64_t{q[2]} - t) * 21407);
    e0 = t16(E0 + mp), e3 = t16(E0 - mp), e1 = t16(E1 + mm), e2 = t16(E1 - mm);
    u = t16(int64_t{q[4]} + q[6]);
    const int64_t w = rd(2 * (int64_t{q[5]} + q[6]) * 23170);
    z = t16(2 * rd((int64_t{t16(int64_t{q[5]} + q[7])} + u) * 23170));
    b0 = t16(q[4] + w), b1 = t16(q[4] - w);
    d0 = t16(2 * rd((int64_t{u} + z) * 17734));
    d1 = t16(2 * rd(2 * (int64_t{u} - z) * 21407));
    o = {t16(4 * rd((int64_t{b0} + d0) * 8352)), t16(4 * rd((int64_t{b1} + d1) * 9852)),
         t16(4 * rd((int64_t{b1} - d1) * 14745)), t16(4 * rd(2 * (int64_t{b0} - d0) * 20995))};
  }
  const int64_t y[8] = {int64_t{e0} + o.o0, int64_t{e1} + o.o1, int64_t{e2} + o.o2, int64_t{e3} + o.o3,
                        int64_t{e3} - o.o3, int64_t{e2} - o.o2, int64_t{e1} - o.o1, int64_t{e0} - o.o0};
  for (int m = 0; m < 8; ++m) {
    // On the luma path odd rows round an exact half down. For y = 800, a sample of 140.5, even
    // rows give 9024 >> 6 = 141 and odd rows 9023 >> 6 = 140.
    const int64_t add = chroma ? 0 : ((m & 1) ? 8223 : 8224);
    out[m] = static_cast<int16_t>(clamp(static_cast<int32_t>((y[m] + add) >> 6), 0, 255));
  }
}

// ---- Reduced size, 10 bits -------------------------------------------------

// F(x, k) = (x * k mod 2^32) >> 16, arithmetic.
inline int32_t F(int64_t x, int32_t k) {
  // The unsigned product gives the reduction modulo 2^32 without signed overflow. Once it passes
  // 2^31 the sign flips: 131072 times 16384 yields -32768, not 32768.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x) * static_cast<uint64_t>(int64_t{k}))) >> 16;
}

// With the 16-bit right shift of the products these need a further factor of 2, 2, 4, 4, 4, 4 and
// 8. Each use splits that factor between argument and result, and the split decides which low bits
// are lost.
constexpr int32_t kC4 = 23170, kK2 = 17734, kK6 = 21407, kK1 = 8352, kK3 = 9852, kK5 = 14745, kK7 = 20995;

}  // namespace

void portableInverseDct8Rows(const int16_t* p, int32_t* rows) {
  int32_t q[8][8];  // q[r][c]
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool lr = r <= 1, lc = c <= 1;
      // Rows and columns 0 and 1 carry the frequencies 0 and 4. Each such index brings a factor of
      // about 1/sqrt(2), so both together give 16384 / 32768, one half.
      const int32_t S = lr && lc ? 16384 : (lr || lc ? 23168 : 32767);
      q[r][c] = t16((16 * int64_t{p[8 * r + c]} * S + 16384) >> 15);
    }
  }
  int64_t A[8][8];  // A[n][c]
  for (int c = 0; c < 8; ++c) {
    const int32_t in[8] = {q[0][c], q[1][c], q[2][c], q[3][c], q[4][c], q[5][c], q[6][c], q[7][c]};
    int64_t y[8];
    t8Full(in, y);
    for (int n = 0; n < 8; ++n) A[n][c] = y[n];
  }
  for (int n = 0; n < 8; ++n) {
    int32_t in[8];
    // Pass 2 takes 16-bit inputs, so the exact pass-1 sums are wrapped here and not where they are
    // formed.
    for (int c = 0; c < 8; ++c) in[c] = t16(A[n][c]);
    int64_t z[8];
    t8Full(in, z);
    // The row values are below 2^18 in magnitude: they fit 32 bits.
    for (int m = 0; m < 8; ++m) rows[8 * m + n] = static_cast<int32_t>(z[m]);
  }
}

// Pass 1 reduces each word position to four column values, by a 4-point transform for luma and by
// the even positions of the 8-point one otherwise. Pass 2 then expands each of the four columns to
// eight rows.
void portableInverseDctReduced8(const int16_t* p, bool luma, int16_t* samples) {
  int32_t A[4][8];  // A[n][c]
  for (int c = 0; c < 8; ++c) {
    auto P = [&](int r) { return 16 * int64_t{p[8 * r + c]}; };
    if (luma) {
      int32_t a0, a1, a2, a3;
      if (c <= 1) {
        // 16 * p times 4096 / 65536 is exactly p, so no product is needed and only the factor 8
        // remains.
        a0 = t16(8 * int64_t{p[c]});
        // Because 4095 is just under 4096, truncation shows: a coefficient of 100 gives 8 * 99 =
        // 792 here, against 800 for the same value in row 0.
        a1 = t16(8 * tr(P(2) * 4095));
        a2 = t16(8 * tr(P(4) * 5792));
        a3 = t16(8 * tr(P(6) * 5792));
      } else {
        a0 = t16(8 * tr(P(0) * 5792));
        a1 = t16(8 * tr(P(2) * 5791));
        a2 = t16(8 * tr(P(4) * 8191));
        a3 = t16(8 * tr(P(6) * 8191));
      }
      // a0 to a3 are the horizontal frequencies 0, 2, 1 and 3. The first two form the sums, the
      // last two the terms mp and mm, and mirrored columns n and 3 - n differ only in the sign of
      // that term.
      const int64_t E0 = int64_t{a0} + a1, E1 = int64_t{a0} - a1;
      const int32_t t = t16(tr(2 * (int64_t{a2} + a3) * kC4));
      const int64_t mp = 2 * tr((int64_t{a2} + t) * kK2);
      const int64_t mm = 2 * tr(2 * (int64_t{a2} - t) * kK6);
      A[0][c] = t16(E0 + mp);
      A[1][c] = t16(E1 + mm);
      A[2][c] = t16(E1 - mm);
      A[3][c] = t16(E0 - mp);
      continue;
    }
    const int64_t S = c <= 1 ? 23168 : 32767;
    int32_t q0, q1;
    if (c <= 1) {
      // Exact short form of the rounded product with 16384: the product is 4 * p, the rounding
      // addend is too small to change it, and doubling gives 8 * p.
      q0 = t16(8 * int64_t{p[c]});
      q1 = t16(8 * int64_t{p[8 + c]});
    } else {
      q0 = t16(2 * rd(P(0) * 23168));
      q1 = t16(2 * rd(P(1) * 23168));
    }
    const int32_t q2 = t16(2 * rd(P(2) * S)), q3 = t16(2 * rd(P(3) * S));
    // h4 to h7 are kept at half the scale of q2 and q3. The lines below make up for it with an
    // extra factor of 2 wherever they enter, so changing the scale here means changing u, w, z, b0
    // and b1 too.
    const int32_t h4 = t16(rd(P(4) * S)), h5 = t16(rd(P(5) * S)), h6 = t16(rd(P(6) * S)), h7 = t16(rd(P(7) * S));
    const int64_t E0 = int64_t{q0} + q1, E1 = int64_t{q0} - q1;
    // t is held doubled, which is why q2 is doubled as well where the two are combined.
    const int64_t t = 2 * int64_t{t16(rd(2 * (int64_t{q2} + q3) * kC4))};
    const int64_t mp = rd((t + 2 * int64_t{q2}) * kK2);
    const int64_t mm = 2 * rd((2 * int64_t{q2} - t) * kK6);
    const int32_t e0 = t16(E0 + mp), e3 = t16(E0 - mp), e1 = t16(E1 + mm), e2 = t16(E1 - mm);
    const int32_t u = t16(2 * (int64_t{h4} + h6));
    const int64_t w = rd(4 * (int64_t{h5} + h6) * kC4);
    const int32_t z = t16(2 * rd((int64_t{t16(2 * (int64_t{h5} + h7))} + u) * kC4));
    const int32_t b0 = t16(2 * int64_t{h4} + w), b1 = t16(2 * int64_t{h4} - w);
    const int32_t d0 = t16(2 * rd((int64_t{u} + z) * kK2));
    const int32_t d1 = t16(2 * rd(2 * (int64_t{u} - z) * kK6));
    const int32_t o0 = t16(4 * rd((int64_t{b0} + d0) * kK1));
    const int32_t o1 = t16(4 * rd((int64_t{b1} + d1) * kK3));
    const int32_t o2 = t16(2 * rd(2 * (int64_t{b1} - d1) * kK5));
    const int32_t o3 = t16(2 * rd(4 * (int64_t{b0} - d0) * kK7));
    // Columns 0, 2, 4 and 6; wrapped to 16 bits where pass 2 takes them.
    A[0][c] = t16(int64_t{e0} + o0);
    A[1][c] = t16(int64_t{e2} + o2);
    // Positions 4 and 6 mirror 3 and 1, so they take the even terms e3 and e1 with the odd term
    // subtracted.
    A[2][c] = t16(int64_t{e3} - o3);
    A[3][c] = t16(int64_t{e1} - o1);
    (void)o1;
  }
  for (int n = 0; n < 4; ++n) {
    int16_t line[8];
    t8Reduced8(A[n], !luma, line);
    // Each pass-2 result is a column of the 4-wide output, so it is stored with a stride of four.
    for (int m = 0; m < 8; ++m) samples[4 * m + n] = line[m];
  }
}

// `inputScale` takes the place of a fixed load shift. The scaled coefficient is held in 64 bits,
// and its product is reduced to 32 bits only inside F.
void portableInverseDctReduced10(const int16_t* p, int32_t inputScale, bool luma, int16_t* samples) {
  int32_t L[4][8];  // L[n][c]: pass-1 value of column n at word position c
  for (int c = 0; c < 8; ++c) {
    const bool low = c <= 1;
    auto x = [&](int k) { return int64_t{inputScale} * p[8 * k + c]; };
    if (luma) {
      const int32_t TA = low ? 4096 : 5792, TB = low ? 4095 : 5791, TC = low ? 5792 : 8191;
      // With an inputScale of 8, a DC of 100 gives F(800, 4096) = 50, doubled to 100. The other
      // path keeps F(800, 16384) = 200, twice that scale, and so needs one more bit of output
      // shift.
      const int32_t b0 = t16(2 * int64_t{F(x(0), TA)}), b2 = t16(2 * int64_t{F(x(2), TB)});
      const int32_t b1 = t16(2 * int64_t{F(x(4), TC)}), b3 = t16(2 * int64_t{F(x(6), TC)});
      const int32_t t = t16(2 * int64_t{F(int64_t{b1} + b3, kC4)});
      const int32_t e0 = t16(int64_t{b0} + b2), e1 = t16(int64_t{b0} - b2);
      const int32_t h0 = t16(2 * int64_t{F(int64_t{b1} + t, kK2)});
      const int32_t h1 = t16(4 * int64_t{F(int64_t{b1} - t, kK6)});
      L[0][c] = t16(int64_t{e0} + h0);
      L[1][c] = t16(int64_t{e1} + h1);
      L[2][c] = t16(int64_t{e1} - h1);
      L[3][c] = t16(int64_t{e0} - h0);
      continue;
    }
    const int32_t T1 = low ? 16384 : 23168, T2 = low ? 23168 : 32767;
    int64_t a[8];
    a[0] = F(x(0), T1);
    a[1] = F(x(1), T1);
    for (int k = 2; k < 8; ++k) a[k] = F(x(k), T2);
    const int64_t e0 = a[0] + a[1], e1 = a[0] - a[1];
    const int64_t t23 = F(2 * (a[2] + a[3]), kC4);
    const int64_t v = F(2 * (a[2] + t23), kK2);
    const int64_t u = 2 * int64_t{F(2 * (a[2] - t23), kK6)};
    const int64_t t56 = F(2 * (a[5] + a[6]), kC4);
    // These sums wrap to 16 bits before they are added again for t47, while the sums inside t23
    // and t56 go to F unwrapped.
    const int32_t s46 = t16(a[4] + a[6]), s57 = t16(a[5] + a[7]);
    const int64_t t47 = F(2 * (int64_t{s46} + s57), kC4);
    const int32_t pp = t16(a[4] + t56), m = t16(a[4] - t56);
    const int32_t q = t16(2 * int64_t{F(int64_t{s46} + t47, kK2)});
    const int32_t r = t16(2 * int64_t{F(2 * (int64_t{s46} - t47), kK6)});
    // Only positions 0, 2, 4 and 6 are formed. The even and odd parts are each wrapped before they
    // are joined, and the result is wrapped once more for pass 2.
    L[0][c] = t16(int64_t{t16(e0 + v)} + t16(4 * int64_t{F(int64_t{pp} + q, kK1)}));
    L[1][c] = t16(int64_t{t16(e1 - u)} + t16(2 * int64_t{F(2 * (int64_t{m} - r), kK5)}));
    L[2][c] = t16(int64_t{t16(e0 - v)} - t16(2 * int64_t{F(4 * (int64_t{pp} - q), kK7)}));
    L[3][c] = t16(int64_t{t16(e1 + u)} - t16(4 * int64_t{F(int64_t{m} + r, kK3)}));
  }
  for (int n = 0; n < 4; ++n) {
    const int32_t* l = L[n];
    const int32_t s46 = t16(int64_t{l[4]} + l[6]), s57 = t16(int64_t{l[5]} + l[7]);
    int32_t t56, t23, v, u, r;
    if (luma) {
      t56 = t16(2 * int64_t{F(int64_t{l[5]} + l[6], kC4)});
      t23 = t16(2 * int64_t{F(int64_t{l[2]} + l[3], kC4)});
    } else {
      t56 = t16(F(2 * (int64_t{l[5]} + l[6]), kC4));
      t23 = t16(F(2 * (int64_t{l[2]} + l[3]), kC4));
    }
    const int32_t t47 = t16(2 * int64_t{F(int64_t{s46} + s57, kC4)});
    v = t16(2 * int64_t{F(int64_t{l[2]} + t23, kK2)});
    const int32_t q = t16(2 * int64_t{F(int64_t{s46} + t47, kK2)});
    if (luma) {
      // Luma scales by 4 after the truncation, chroma by 2 before and 2 after. A difference of 3
      // gives 0 here but 2 in the chroma branch.
      u = t16(4 * int64_t{F(int64_t{l[2]} - t23, kK6)});
      r = t16(4 * int64_t{F(int64_t{s46} - t47, kK6)});
    } else {
      u = t16(2 * int64_t{F(2 * (int64_t{l[2]} - t23), kK6)});
      r = t16(2 * int64_t{F(2 * (int64_t{s46} - t47), kK6)});
    }
    const int32_t pp = t16(int64_t{l[4]} + t56), m = t16(int64_t{l[4]} - t56);
    const int32_t h0 = t16(4 * int64_t{F(int64_t{pp} + q, kK1)});
    const int32_t h1 = t16(4 * int64_t{F(int64_t{m} + r, kK3)});
    const int32_t h2 = t16(4 * int64_t{F(int64_t{m} - r, kK5)});
    const int32_t h3 = luma ? t16(8 * int64_t{F(int64_t{pp} - q, kK7)}) : t16(4 * int64_t{F(2 * (int64_t{pp} - q), kK7)});
    // 8200 is the mid level 512 << 4 plus the half step 8. Luma adds its own level only at the
    // output, so its g values wrap without it.
    const int64_t B = luma ? 0 : 8200;
    const int32_t g0 = t16(int64_t{l[0]} + l[1] + B + v), g3 = t16(int64_t{l[0]} + l[1] + B - v);
    const int32_t g1 = t16(int64_t{l[0]} - l[1] + B + u), g2 = t16(int64_t{l[0]} - l[1] + B - u);
    // Formed from 16-bit terms but not wrapped again, so an overshoot past 16 bits keeps its sign
    // and is clamped to the correct end.
    const int64_t y[8] = {int64_t{g0} + h0, int64_t{g1} + h1, int64_t{g2} + h2, int64_t{g3} + h3,
                          int64_t{g3} - h3, int64_t{g2} - h2, int64_t{g1} - h1, int64_t{g0} - h0};
    for (int mm = 0; mm < 8; ++mm) {
      // A lone DC of 100 at an inputScale of 8 ends as (100 + 4100) >> 3 = 525 for luma and (200 +
      // 8200) >> 4 = 525 otherwise.
      const int64_t s = luma ? (y[mm] + 4100) >> 3 : y[mm] >> 4;
      samples[4 * mm + n] = static_cast<int16_t>(clamp(static_cast<int32_t>(s), 0, 1023));
    }
  }
}

}  // namespace kelzi
