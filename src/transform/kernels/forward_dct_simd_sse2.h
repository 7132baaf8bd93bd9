// Vector forward DCT pieces shared by the SSE2 and SSE4.1 kernel files: the row
// pass of both transforms, the 10/12-bit column pass over a multiply policy,
// and the zigzag store. Internal linkage; see simd_common_sse2.h.
#pragma once

#include "transform/kernels/simd_common_sse2.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi::simd {
namespace {

// Row pass: rows[y][g] holds the 32-bit outputs of row y for the frequencies
// 4g .. 4g+3 (the row pass of both transforms is the same flow graph).
inline void forwardRowPass(const int16_t* block, __m128i rows[8][2]) {
  // Eight rows are loaded without an alignment requirement. After the transpose, lane y of x[c] is
  // sample c of row y, so one 16-bit instruction runs the same butterfly for eight rows.
  __m128i x[8];
  for (int i = 0; i < 8; ++i) x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
  transpose8x8Epi16(x);  // x[c] now holds column c of the eight rows
  const __m128i s07 = _mm_add_epi16(x[0], x[7]), d07 = _mm_sub_epi16(x[0], x[7]);
  const __m128i s16 = _mm_add_epi16(x[1], x[6]), d16 = _mm_sub_epi16(x[1], x[6]);
  const __m128i s25 = _mm_add_epi16(x[2], x[5]), d25 = _mm_sub_epi16(x[2], x[5]);
  const __m128i s34 = _mm_add_epi16(x[3], x[4]), d34 = _mm_sub_epi16(x[3], x[4]);
  const __m128i t0 = _mm_add_epi16(s07, s34), t3 = _mm_sub_epi16(s07, s34);
  const __m128i t1 = _mm_add_epi16(s16, s25), t2 = _mm_sub_epi16(s16, s25);
  const __m128i g = _mm_add_epi16(t0, t1), h = _mm_sub_epi16(t0, t1);
  const __m128i zero = _mm_setzero_si128();

  __m128i r[8][2];  // r[u][half of the rows]
  // unpacklo covers rows 0..3 and unpackhi rows 4..7. With zero in the lower word, a lane is g *
  // 65536, and the shift by one leaves g * 32768 with its sign: g = -3 becomes -98304.
  r[0][0] = _mm_srai_epi32(_mm_unpacklo_epi16(zero, g), 1);
  r[0][1] = _mm_srai_epi32(_mm_unpackhi_epi16(zero, g), 1);
  r[4][0] = _mm_srai_epi32(_mm_unpacklo_epi16(zero, h), 1);
  r[4][1] = _mm_srai_epi32(_mm_unpackhi_epi16(zero, h), 1);
  // e, o03 and o12 hold the pairs that get rotated together. In o03 the first word is d07 and the
  // second d34, so the order of the arguments in ka and kb must follow that order.
  const __m128i e[2] = {_mm_unpacklo_epi16(t3, t2), _mm_unpackhi_epi16(t3, t2)};
  const __m128i o03[2] = {_mm_unpacklo_epi16(d07, d34), _mm_unpackhi_epi16(d07, d34)};
  const __m128i o12[2] = {_mm_unpacklo_epi16(d16, d25), _mm_unpackhi_epi16(d16, d25)};
  const __m128i k2 = pairConst(30274, 12540), k6 = pairConst(12540, -30274);
  const __m128i ka = pairConst(18205, 27246), kb = pairConst(27246, -18205);
  const __m128i kc = pairConst(6393, 32138), kd = pairConst(32138, -6393);
  for (int hh = 0; hh < 2; ++hh) {
    r[2][hh] = _mm_madd_epi16(e[hh], k2);
    r[6][hh] = _mm_madd_epi16(e[hh], k6);
    const __m128i a = _mm_madd_epi16(o03[hh], ka), b = _mm_madd_epi16(o03[hh], kb);
    const __m128i c = _mm_madd_epi16(o12[hh], kc), d = _mm_madd_epi16(o12[hh], kd);
    const __m128i bc = _mm_add_epi32(b, c), ad = _mm_add_epi32(a, d);
    // b - c and a - d already are frequencies 3 and 5, with no extra gain, while the two lines
    // that use bc and ad carry a gain of about sqrt(2). That is why the column pass treats 1 and 7
    // unlike 3 and 5.
    r[1][hh] = _mm_add_epi32(bc, ad);
    r[3][hh] = _mm_sub_epi32(b, c);
    r[5][hh] = _mm_sub_epi32(a, d);
    r[7][hh] = _mm_sub_epi32(bc, ad);
  }
  // Turn frequency-major vectors into row-major ones, four by four.
  for (int hh = 0; hh < 2; ++hh) {
    // g4 picks frequencies 0..3 or 4..7 and hh picks rows 0..3 or 4..7, so four 4x4 transposes
    // rearrange the whole 8x8 array.
    for (int g4 = 0; g4 < 2; ++g4) {
      __m128i v0 = r[4 * g4 + 0][hh], v1 = r[4 * g4 + 1][hh], v2 = r[4 * g4 + 2][hh],
              v3 = r[4 * g4 + 3][hh];
      transpose4x4Epi32(v0, v1, v2, v3);
      rows[4 * hh + 0][g4] = v0;
      rows[4 * hh + 1][g4] = v1;
      rows[4 * hh + 2][g4] = v2;
      rows[4 * hh + 3][g4] = v3;
    }
  }
}

// sat16((v + 2^(n-1)) >> n) of two halves, packed to eight 16-bit lanes.
template <int N>
inline __m128i roundPack(__m128i lo, __m128i hi) {
  // Half the divisor is added in wrapping 32-bit arithmetic, then the shift floors and the pack
  // saturates. lo fills lanes 0..3 and hi lanes 4..7, so swapping the arguments would swap the
  // frequencies.
  const __m128i add = _mm_set1_epi32(1 << (N - 1));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, add), N),
                         _mm_srai_epi32(_mm_add_epi32(hi, add), N));
}

inline void storeZigzag(const __m128i out[8], int16_t* dst) {
  // The vectors go through an aligned local array, and the reordering is done one coefficient at a
  // time. Since natural is a full copy, no write to dst can disturb a value still to be read.
  alignas(16) int16_t natural[64];
  for (int v = 0; v < 8; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(natural + 8 * v), out[v]);
  for (int k = 0; k < 64; ++k) dst[k] = natural[kZigzagScan[k]];
}

// Column pass of the 10/12-bit transform with precision step k. Mul forms the
// low 32 bits of a lane times a constant below 2^15.
template <class Mul>
inline void forwardHighColumnPass(const __m128i rows[8][2], int k, __m128i out[8]) {
  // k selects the scaling: at k 1 the even sums shift by 3 and the odd differences by 16, two bits
  // more than at k 0, so the result is four times smaller. Samples of 100 give a DC of 800 at k 0
  // and 200 at k 1.
  const __m128i sh = _mm_cvtsi32_si128(1 + 2 * k), sho = _mm_cvtsi32_si128(14 + 2 * k);
  const __m128i rnd = _mm_set1_epi32(1 << (2 * k)), rndOdd = _mm_set1_epi32(13 << (2 * k));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i r1024 = _mm_set1_epi32(1024), r4096 = _mm_set1_epi32(4096),
                r65536 = _mm_set1_epi32(65536);
  constexpr int16_t c1 = 32138, c2 = 30274, c3 = 27246, c4 = 23170, c5 = 18205, c6 = 12540,
                    c7 = 6393, half = 16383, unit = 32767;
  // Lanes of class P (u = 0, 1, 4, 7) against class Q, per half of the frequencies.
  const __m128i maskP[2] = {_mm_setr_epi32(-1, -1, 0, 0), _mm_setr_epi32(-1, 0, 0, -1)};
  // Factors reach the multiply through Mul::constants and Mul::constant alone, so a policy may
  // hold them in whatever layout its own mul expects. The lane order is the frequency order, 0..3
  // and then 4..7.
  const __m128i mEven[2] = {Mul::constants(half, half, c4, c4), Mul::constants(half, c4, c4, half)};
  const __m128i mOdd[2] = {Mul::constants(c4, c4, unit, unit), Mul::constants(c4, unit, unit, c4)};
  const __m128i mC4 = Mul::constant(c4);
  auto fin = [&](__m128i m, __m128i p) {
    // The low 32 bits are enough for supported samples: the DC of a block at the lower limit gives
    // -131072 * 16383 = -2147352576 at k 0, just inside the signed range. A policy must deliver
    // exactly these low bits.
    return _mm_srai_epi32(_mm_add_epi32(_mm_srai_epi32(Mul::mul(m, p), 2), r65536), 17);
  };

  __m128i s07[2], s16[2], s25[2], s34[2], e0h[2], e1h[2], d07h[2], d16h[2], d25h[2], d34h[2];
  for (int g = 0; g < 2; ++g) {
    // Summing two rows and shifting at once leaves room for the later additions; at k 2 the sum
    // alone can reach -2^31.
    s07[g] = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(rows[0][g], rows[7][g]), rnd), sh);
    s16[g] = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(rows[1][g], rows[6][g]), rnd), sh);
    s25[g] = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(rows[2][g], rows[5][g]), rnd), sh);
    s34[g] = _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(rows[3][g], rows[4][g]), rnd), sh);
    e0h[g] = _mm_sub_epi32(s07[g], s34[g]);
    e1h[g] = _mm_sub_epi32(s16[g], s25[g]);
    d07h[g] = _mm_sra_epi32(_mm_add_epi32(_mm_sub_epi32(rows[0][g], rows[7][g]), rndOdd), sho);
    d16h[g] = _mm_sra_epi32(_mm_add_epi32(_mm_sub_epi32(rows[1][g], rows[6][g]), rndOdd), sho);
    d25h[g] = _mm_sra_epi32(_mm_add_epi32(_mm_sub_epi32(rows[2][g], rows[5][g]), rndOdd), sho);
    d34h[g] = _mm_sra_epi32(_mm_add_epi32(_mm_sub_epi32(rows[3][g], rows[4][g]), rndOdd), sho);
  }
  // The shift by 14 brings the even differences to 16 bits for the multiply-add. They round to
  // nearest, whereas the odd differences above use the small addend rndOdd.
  const __m128i e0 = roundPack<14>(e0h[0], e0h[1]), e1 = roundPack<14>(e1h[0], e1h[1]);
  const __m128i d07 = _mm_packs_epi32(d07h[0], d07h[1]), d16 = _mm_packs_epi32(d16h[0], d16h[1]);
  const __m128i d25 = _mm_packs_epi32(d25h[0], d25h[1]), d34 = _mm_packs_epi32(d34h[0], d34h[1]);
  const __m128i ee[2] = {_mm_unpacklo_epi16(e0, e1), _mm_unpackhi_epi16(e0, e1)};
  const __m128i o03[2] = {_mm_unpacklo_epi16(d07, d34), _mm_unpackhi_epi16(d07, d34)};
  const __m128i o12[2] = {_mm_unpacklo_epi16(d16, d25), _mm_unpackhi_epi16(d16, d25)};

  __m128i y[8][2];
  for (int g = 0; g < 2; ++g) {
    const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(s07[g], s34[g]), one), 1);
    const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(s16[g], s25[g]), one), 1);
    // In terms of the row pass, t1 and t4 are the halved a and b, and t2 and t3 the halved d and
    // c. Output 5 is therefore t1 - t2 and output 3 is t4 - t3.
    const __m128i t1 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(o03[g], pairConst(c5, c3)), one), 1);
    const __m128i t2 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(o12[g], pairConst(c1, -c7)), one), 1);
    const __m128i t3 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(o12[g], pairConst(c7, c1)), one), 1);
    const __m128i t4 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(o03[g], pairConst(c3, -c5)), one), 1);
    // A second halving lets q1 + q2 fit in 32 bits. The sum of the four terms then needs a shift
    // by 17 in class P, the same as t12 needs in class Q.
    const __m128i q1 = _mm_srai_epi32(_mm_add_epi32(t1, t2), 1);
    const __m128i q2 = _mm_srai_epi32(_mm_add_epi32(t3, t4), 1);

    y[0][g] = fin(mEven[g], _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(a, b), r1024), 11));
    y[4][g] = fin(mEven[g], _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(a, b), r1024), 11));
    y[2][g] = fin(mOdd[g], _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ee[g], pairConst(c2, c6)), r4096), 13));
    y[6][g] = fin(mOdd[g], _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ee[g], pairConst(c6, -c2)), r4096), 13));
    y[3][g] = fin(mOdd[g], _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(t4, t3), r4096), 13));

    const __m128i t12 = _mm_sub_epi32(t1, t2);
    // Class P goes down to a 19-bit shift through fin with 23170, while class Q has the right
    // ratio already and rounds once. Using one form for both would change the scale of half the
    // columns.
    const __m128i y5p = fin(mC4, _mm_srai_epi32(_mm_add_epi32(t12, r4096), 13));
    const __m128i y5q = _mm_srai_epi32(_mm_add_epi32(t12, r65536), 17);
    const __m128i y1p = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(q1, q2), r65536), 17);
    const __m128i y7p = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(q2, q1), r65536), 17);
    const __m128i w1 = _mm_srai_epi32(Mul::mul(mC4, _mm_srai_epi32(_mm_add_epi32(q1, r4096), 13)), 1);
    const __m128i w2 = _mm_srai_epi32(Mul::mul(mC4, _mm_srai_epi32(_mm_add_epi32(q2, r4096), 13)), 1);
    const __m128i y1q = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(w1, w2), r65536), 17);
    const __m128i y7q = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(w2, w1), r65536), 17);
    y[5][g] = select(maskP[g], y5p, y5q);
    y[1][g] = select(maskP[g], y1p, y1q);
    y[7][g] = select(maskP[g], y7p, y7q);
  }
  // Saturates to 16 bits and puts the eight frequencies of output row v side by side, as
  // storeZigzag expects.
  for (int v = 0; v < 8; ++v) out[v] = _mm_packs_epi32(y[v][0], y[v][1]);
}

// Block loop for a given multiply policy. A block passes through rows and out before its
// coefficients are stored, so in-place use works, and zero blocks do nothing. k is handed on
// unchecked and must be 0, 1 or 2.
template <class Mul>
inline void forwardHighBlocks(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  for (size_t i = 0; i < blocks; ++i) {
    __m128i rows[8][2], out[8];
    forwardRowPass(src + 64 * i, rows);
    forwardHighColumnPass<Mul>(rows, k, out);
    storeZigzag(out, dst + 64 * i);
  }
}

}  // namespace
}  // namespace kelzi::simd
