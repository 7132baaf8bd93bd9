// AVX2 forward DCT kernels: the 8-bit transform and the 10/12-bit transform
// with the 32-bit lane multiply, each the SSE2/SSE4.1 kernel's flow graph on
// two blocks at once, one in each 128-bit half (every step works within a
// half). An odd last block goes to the narrower form. The loops are unrolled,
// so the rows stay in registers between the steps.
#include <immintrin.h>

#include <utility>

#include "transform/kernels/forward_dct_kernels.h"
#include "transform/kernels/simd_common_avx2.h"
#include "transform/kernels/zigzag_scan.h"

namespace kelzi {
namespace {

using simd256::pairConst;
using simd256::transpose8x8Epi16;

// The same four lanes in both halves.
inline __m256i setr4(int32_t a, int32_t b, int32_t c, int32_t d) { return _mm256_setr_epi32(a, b, c, d, a, b, c, d); }

// Eight samples of block 0 in the low half, the same eight of block 1 (64 on) in the high half.
inline __m256i loadPair(const int16_t* p) {
  // Both loads accept unaligned addresses and read samples p to p + 7 and p + 64 to p + 71, so two
  // whole blocks must be present. Equal rows of the two blocks land in matching lanes of the
  // halves.
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64)), 1);
}

// The same eight 16-bit lanes in both halves.
inline __m256i setr8(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h) {
  return _mm256_setr_epi16(a, b, c, d, e, f, g, h, a, b, c, d, e, f, g, h);
}

// Multiply step of the 10/12-bit column pass. A lane keeps the low 32 bits of its product, as
// mul32 does in the scalar twin, so both agree even when the full product does not fit.
struct Mul32 {
  static __m256i constant(int16_t c) { return _mm256_set1_epi32(c); }
  static __m256i constants(int16_t c0, int16_t c1, int16_t c2, int16_t c3) { return setr4(c0, c1, c2, c3); }
  static __m256i mul(__m256i x, __m256i c) { return _mm256_mullo_epi32(x, c); }
};

// Transposes four rows of four 32-bit values.
inline void transpose4x4Epi32(__m256i& r0, __m256i& r1, __m256i& r2, __m256i& r3) {
  // The unpacks stay inside a 128-bit half, so this is two independent 4x4 transposes, one per
  // block. The first step interleaves neighbouring rows, the second joins 64-bit pairs: r1 ends as
  // lane 1 of the old r0, r1, r2 and r3.
  const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
  const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
  r0 = _mm256_unpacklo_epi64(t0, t1);
  r1 = _mm256_unpackhi_epi64(t0, t1);
  r2 = _mm256_unpacklo_epi64(t2, t3);
  r3 = _mm256_unpackhi_epi64(t2, t3);
}

// Lane-wise select: a where mask is all ones, else b.
inline __m256i select(__m256i mask, __m256i a, __m256i b) {
  // The choice is made bit by bit, so a mask lane must be all ones or all zeros. That lets the
  // 10/12-bit pass use it on 32-bit lanes and the 8-bit pass on 16-bit lanes.
  return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
}

// Row pass: rows[y][g] holds the 32-bit outputs of row y for the frequencies
// 4g .. 4g+3 (the row pass of both transforms is the same flow graph).
[[gnu::always_inline]] inline void forwardRowPass(const int16_t* block, __m256i rows[8][2]) {
  __m256i x[8];
  #pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) x[i] = loadPair(block + 8 * i);
  transpose8x8Epi16(x);  // x[c] now holds column c of the eight rows
  // The butterflies wrap at 16 bits. Samples of -4096..4095 just fit: eight times -4096 is -32768,
  // while eight times -4097 is -32776 and would wrap to 32760.
  const __m256i s07 = _mm256_add_epi16(x[0], x[7]), d07 = _mm256_sub_epi16(x[0], x[7]);
  const __m256i s16 = _mm256_add_epi16(x[1], x[6]), d16 = _mm256_sub_epi16(x[1], x[6]);
  const __m256i s25 = _mm256_add_epi16(x[2], x[5]), d25 = _mm256_sub_epi16(x[2], x[5]);
  const __m256i s34 = _mm256_add_epi16(x[3], x[4]), d34 = _mm256_sub_epi16(x[3], x[4]);
  const __m256i t0 = _mm256_add_epi16(s07, s34), t3 = _mm256_sub_epi16(s07, s34);
  const __m256i t1 = _mm256_add_epi16(s16, s25), t2 = _mm256_sub_epi16(s16, s25);
  const __m256i g = _mm256_add_epi16(t0, t1), h = _mm256_sub_epi16(t0, t1);
  const __m256i zero = _mm256_setzero_si256();

  __m256i r[8][2];  // r[u][half of the rows]
  // Interleaving with zero puts g in the upper word, which is g * 65536; the arithmetic shift by
  // one turns that into g * 32768 exactly. Frequencies 0 and 4 thus share the 2^15 scale of the
  // products below.
  r[0][0] = _mm256_srai_epi32(_mm256_unpacklo_epi16(zero, g), 1);
  r[0][1] = _mm256_srai_epi32(_mm256_unpackhi_epi16(zero, g), 1);
  r[4][0] = _mm256_srai_epi32(_mm256_unpacklo_epi16(zero, h), 1);
  r[4][1] = _mm256_srai_epi32(_mm256_unpackhi_epi16(zero, h), 1);
  // The multiply-add wants its two inputs side by side: lane n of e[0] holds (t3, t2) of row n and
  // lane n of e[1] that of row n + 4, so k2 gives 30274 * t3 + 12540 * t2.
  const __m256i e[2] = {_mm256_unpacklo_epi16(t3, t2), _mm256_unpackhi_epi16(t3, t2)};
  const __m256i o03[2] = {_mm256_unpacklo_epi16(d07, d34), _mm256_unpackhi_epi16(d07, d34)};
  const __m256i o12[2] = {_mm256_unpacklo_epi16(d16, d25), _mm256_unpackhi_epi16(d16, d25)};
  const __m256i k2 = pairConst(30274, 12540), k6 = pairConst(12540, -30274);
  const __m256i ka = pairConst(18205, 27246), kb = pairConst(27246, -18205);
  const __m256i kc = pairConst(6393, 32138), kd = pairConst(32138, -6393);
  #pragma GCC unroll 8
  for (int hh = 0; hh < 2; ++hh) {
    r[2][hh] = _mm256_madd_epi16(e[hh], k2);
    r[6][hh] = _mm256_madd_epi16(e[hh], k6);
    const __m256i a = _mm256_madd_epi16(o03[hh], ka), b = _mm256_madd_epi16(o03[hh], kb);
    const __m256i c = _mm256_madd_epi16(o12[hh], kc), d = _mm256_madd_epi16(o12[hh], kd);
    const __m256i bc = _mm256_add_epi32(b, c), ad = _mm256_add_epi32(a, d);
    // Frequencies 1 and 7 come out larger than 3 and 5 by a factor of about sqrt(2): the weight of
    // d07 here is 18205 + 27246 = 45451, or 1.414 * 32138. The column pass makes up for it with
    // factors that depend on the frequency.
    r[1][hh] = _mm256_add_epi32(bc, ad);
    r[3][hh] = _mm256_sub_epi32(b, c);
    r[5][hh] = _mm256_sub_epi32(a, d);
    r[7][hh] = _mm256_sub_epi32(bc, ad);
  }
  // Turn frequency-major vectors into row-major ones, four by four.
  #pragma GCC unroll 8
  for (int hh = 0; hh < 2; ++hh) {
    #pragma GCC unroll 8
    for (int g4 = 0; g4 < 2; ++g4) {
      // Before the transpose, vector r[u][hh] holds frequency u of rows 4hh .. 4hh+3; afterwards
      // v0 holds frequencies 4 * g4 .. 4 * g4 + 3 of row 4hh, which is the layout the column
      // passes index.
      __m256i v0 = r[4 * g4 + 0][hh], v1 = r[4 * g4 + 1][hh], v2 = r[4 * g4 + 2][hh],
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
inline __m256i roundPack(__m256i lo, __m256i hi) {
  // Adding half the divisor before the flooring shift rounds to nearest, with ties going up: for N
  // = 13, 4095 gives 0, 4096 gives 1 and -4096 gives 0. The addition wraps at 32 bits like
  // roundShift16 in the scalar twin, and the saturation comes last.
  const __m256i add = _mm256_set1_epi32(1 << (N - 1));
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, add), N),
                         _mm256_srai_epi32(_mm256_add_epi32(hi, add), N));
}

// The zigzag store as byte shuffles: output group g (scan positions 8g ..
// 8g+7) gathers its coefficients from the rows that hold them, one shuffle
// per row, the other lanes of each shuffle zero. Both halves shuffle alike,
// so one pass serves both blocks. Derived from the scan at compile time.
struct ZigzagShuffles {
  alignas(32) int8_t control[8][8][32] = {};  // [group][row]: 16 bytes, repeated for the high half
  bool used[8][8] = {};
};

// Must stay usable at compile time, since gatherRow branches on the result with if constexpr.
constexpr ZigzagShuffles buildZigzagShuffles() {
  ZigzagShuffles z;
  for (int g = 0; g < 8; ++g) {
    for (int v = 0; v < 8; ++v) {
      // A control byte with its top bit set makes the shuffle write zero. The default of 0 would
      // instead copy byte 0 of the row into lanes that belong to other rows.
      for (int i = 0; i < 32; ++i) z.control[g][v][i] = -128;
    }
    for (int j = 0; j < 8; ++j) {
      // A natural index is 8 * v + u. If position 7 of group 0 holds index 10, then v = 1 and u =
      // 2, so bytes 14 and 15 of the row 1 control become 4 and 5, the two bytes of coefficient 2.
      const int natural = kZigzagScan[8 * g + j];
      const int v = natural / 8, u = natural % 8;
      z.used[g][v] = true;
      // The byte shuffle indexes within its own 128-bit half, so the high half needs the same
      // indices 0..15 and not indices raised by 16.
      for (int half = 0; half < 2; ++half) {
        z.control[g][v][16 * half + 2 * j] = static_cast<int8_t>(2 * u);
        z.control[g][v][16 * half + 2 * j + 1] = static_cast<int8_t>(2 * u + 1);
      }
    }
  }
  return z;
}

constexpr ZigzagShuffles kZigzagShuffles = buildZigzagShuffles();

template <int G, int V>
[[gnu::always_inline]] inline void gatherRow(const __m256i out[8], __m256i& group) {
  // Rows that give nothing to this group cost no instruction. The aligned load relies on the
  // alignas(32) of the table, whose 32-byte entries keep that alignment.
  if constexpr (kZigzagShuffles.used[G][V]) {
    const __m256i control = _mm256_load_si256(reinterpret_cast<const __m256i*>(kZigzagShuffles.control[G][V]));
    group = _mm256_or_si256(group, _mm256_shuffle_epi8(out[V], control));
  }
}

template <int G, int... V>
[[gnu::always_inline]] inline void storeGroup(const __m256i out[8], int16_t* dst, std::integer_sequence<int, V...>) {
  // OR can merge the rows because a scan position is filled from one row and is zero in the
  // shuffles of the others; starting from zero keeps the first merge neutral.
  __m256i group = _mm256_setzero_si256();
  (gatherRow<G, V>(out, group), ...);
  // The low half is block 0 and goes to its eight scan positions; the high half is block 1, whose
  // output starts 64 coefficients later.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * G), _mm256_castsi256_si128(group));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 64 + 8 * G), _mm256_extracti128_si256(group, 1));
}

template <int... G>
[[gnu::always_inline]] inline void storeGroups(const __m256i out[8], int16_t* dst, std::integer_sequence<int, G...>) {
  (storeGroup<G>(out, dst, std::make_integer_sequence<int, 8>{}), ...);
}

inline void storeZigzag(const __m256i out[8], int16_t* dst) {
  storeGroups(out, dst, std::make_integer_sequence<int, 8>{});
}

// Column pass of the 10/12-bit transform with precision step k. Mul forms the
// low 32 bits of a lane times a constant below 2^15.
inline void forwardHighColumnPass(const __m256i rows[8][2], int k, __m256i out[8]) {
  // The shift counts depend on k at run time, so they sit in a register for _mm256_sra_epi32,
  // while the fixed shifts elsewhere use immediates.
  const __m128i sh = _mm_cvtsi32_si128(1 + 2 * k), sho = _mm_cvtsi32_si128(14 + 2 * k);
  const __m256i rnd = _mm256_set1_epi32(1 << (2 * k)), rndOdd = _mm256_set1_epi32(13 << (2 * k));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i r1024 = _mm256_set1_epi32(1024), r4096 = _mm256_set1_epi32(4096),
                r65536 = _mm256_set1_epi32(65536);
  constexpr int16_t c1 = 32138, c2 = 30274, c3 = 27246, c4 = 23170, c5 = 18205, c6 = 12540,
                    c7 = 6393, half = 16383, unit = 32767;
  // Lanes of class P (u = 0, 1, 4, 7) against class Q, per half of the frequencies.
  const __m256i maskP[2] = {setr4(-1, -1, 0, 0), setr4(-1, 0, 0, -1)};
  // Columns of class P carry an extra sqrt(2) from the row pass, and outputs 0 and 4 gain another
  // here. With the final shift by 19 their factor is 16383 for P and 23170 for Q, a ratio of about
  // 1 to sqrt(2).
  const __m256i mEven[2] = {Mul32::constants(half, half, c4, c4), Mul32::constants(half, c4, c4, half)};
  // Outputs 2, 6 and 3 lack the gain of this pass, so their factors are sqrt(2) larger: 23170 for
  // P and 32767 for Q.
  const __m256i mOdd[2] = {Mul32::constants(c4, c4, unit, unit), Mul32::constants(c4, unit, unit, c4)};
  const __m256i mC4 = Mul32::constant(c4);
  auto fin = [&](__m256i m, __m256i p) {
    // The shifts by 2 and 17 divide by 2^19 in total. Shifting by 2 first leaves headroom for the
    // rounding addend, as the product may fill nearly 32 bits: with samples of -512 at k 0, p is
    // -131072 and p * 16383 is -2147352576, which ends as -4096.
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_srai_epi32(Mul32::mul(m, p), 2), r65536), 17);
  };

  __m256i s07[2], s16[2], s25[2], s34[2], e0h[2], e1h[2], d07h[2], d16h[2], d25h[2], d34h[2];
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    // The sums are scaled down before they are added again. At k 2 a block of -4096 makes rows[0]
    // + rows[7] exactly -2^31, so one more unshifted addition would wrap.
    s07[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(rows[0][g], rows[7][g]), rnd), sh);
    s16[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(rows[1][g], rows[6][g]), rnd), sh);
    s25[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(rows[2][g], rows[5][g]), rnd), sh);
    s34[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(rows[3][g], rows[4][g]), rnd), sh);
    e0h[g] = _mm256_sub_epi32(s07[g], s34[g]);
    e1h[g] = _mm256_sub_epi32(s16[g], s25[g]);
    // The addend is 13 << 2k and not half of 2^sho, so these differences round close to downwards:
    // at k 0, 16370 gives 0, 16371 gives 1 and -14 gives -1. The scalar twin uses the same addend,
    // and bit-exactness depends on it.
    d07h[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_sub_epi32(rows[0][g], rows[7][g]), rndOdd), sho);
    d16h[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_sub_epi32(rows[1][g], rows[6][g]), rndOdd), sho);
    d25h[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_sub_epi32(rows[2][g], rows[5][g]), rndOdd), sho);
    d34h[g] = _mm256_sra_epi32(_mm256_add_epi32(_mm256_sub_epi32(rows[3][g], rows[4][g]), rndOdd), sho);
  }
  const __m256i e0 = roundPack<14>(e0h[0], e0h[1]), e1 = roundPack<14>(e1h[0], e1h[1]);
  // Packing saturates to 16 bits and puts frequencies 0..7 in order within each half, ready for
  // the multiply-adds.
  const __m256i d07 = _mm256_packs_epi32(d07h[0], d07h[1]), d16 = _mm256_packs_epi32(d16h[0], d16h[1]);
  const __m256i d25 = _mm256_packs_epi32(d25h[0], d25h[1]), d34 = _mm256_packs_epi32(d34h[0], d34h[1]);
  const __m256i ee[2] = {_mm256_unpacklo_epi16(e0, e1), _mm256_unpackhi_epi16(e0, e1)};
  const __m256i o03[2] = {_mm256_unpacklo_epi16(d07, d34), _mm256_unpackhi_epi16(d07, d34)};
  const __m256i o12[2] = {_mm256_unpacklo_epi16(d16, d25), _mm256_unpackhi_epi16(d16, d25)};

  __m256i y[8][2];
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(s07[g], s34[g]), one), 1);
    const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(s16[g], s25[g]), one), 1);
    // Halving t1 to t4 keeps their sums in 32 bits for any 16-bit input: the largest t1 + t2 is
    // about (45451 + 38531) * 32768 / 2 = 1.38 * 10^9, where the unhalved sum would exceed 2^31.
    const __m256i t1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(o03[g], pairConst(c5, c3)), one), 1);
    const __m256i t2 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(o12[g], pairConst(c1, -c7)), one), 1);
    const __m256i t3 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(o12[g], pairConst(c7, c1)), one), 1);
    const __m256i t4 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(o03[g], pairConst(c3, -c5)), one), 1);
    const __m256i q1 = _mm256_srai_epi32(_mm256_add_epi32(t1, t2), 1);
    const __m256i q2 = _mm256_srai_epi32(_mm256_add_epi32(t3, t4), 1);

    y[0][g] = fin(mEven[g], _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(a, b), r1024), 11));
    y[4][g] = fin(mEven[g], _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(a, b), r1024), 11));
    y[2][g] = fin(mOdd[g], _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(ee[g], pairConst(c2, c6)), r4096), 13));
    y[6][g] = fin(mOdd[g], _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(ee[g], pairConst(c6, -c2)), r4096), 13));
    y[3][g] = fin(mOdd[g], _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(t4, t3), r4096), 13));

    const __m256i t12 = _mm256_sub_epi32(t1, t2);
    // Outputs 5, 1 and 7 need different arithmetic per class, not just another factor, so both
    // forms are computed for the whole vector and the mask picks one. Suffix p is the class P
    // form, q the class Q form.
    const __m256i y5p = fin(mC4, _mm256_srai_epi32(_mm256_add_epi32(t12, r4096), 13));
    const __m256i y5q = _mm256_srai_epi32(_mm256_add_epi32(t12, r65536), 17);
    const __m256i y1p = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(q1, q2), r65536), 17);
    const __m256i y7p = _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(q2, q1), r65536), 17);
    // Class Q needs q1 and q2 times about sqrt(1/2). They are cut by 13 bits first so that the
    // product with 23170 fits a lane; w1 and w2 then share the final shift by 17 with the P form.
    const __m256i w1 = _mm256_srai_epi32(Mul32::mul(mC4, _mm256_srai_epi32(_mm256_add_epi32(q1, r4096), 13)), 1);
    const __m256i w2 = _mm256_srai_epi32(Mul32::mul(mC4, _mm256_srai_epi32(_mm256_add_epi32(q2, r4096), 13)), 1);
    const __m256i y1q = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(w1, w2), r65536), 17);
    const __m256i y7q = _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(w2, w1), r65536), 17);
    y[5][g] = select(maskP[g], y5p, y5q);
    y[1][g] = select(maskP[g], y1p, y1q);
    y[7][g] = select(maskP[g], y7p, y7q);
  }
  #pragma GCC unroll 8
  // Joins frequencies 0..3 and 4..7 of output row v with saturation. The pack works within a half,
  // so the two blocks stay apart.
  for (int v = 0; v < 8; ++v) out[v] = _mm256_packs_epi32(y[v][0], y[v][1]);
}


// Column pass of the 8-bit transform. It drops to 16 bits early: the shift by 13 leaves four times
// the unscaled value, and the output steps remove that factor with the rest of the gain.
void forwardDct8Column(const __m256i rows[8][2], __m256i out[8]) {
  __m256i s07[2], s16[2], s25[2], s34[2], t0[2], t1[2];
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    s07[g] = _mm256_add_epi32(rows[0][g], rows[7][g]);
    s16[g] = _mm256_add_epi32(rows[1][g], rows[6][g]);
    s25[g] = _mm256_add_epi32(rows[2][g], rows[5][g]);
    s34[g] = _mm256_add_epi32(rows[3][g], rows[4][g]);
    t0[g] = _mm256_add_epi32(s07[g], s34[g]);
    t1[g] = _mm256_add_epi32(s16[g], s25[g]);
  }
  auto diff = [&](int a, int b, int g) { return _mm256_sub_epi32(rows[a][g], rows[b][g]); };
  const __m256i d07 = roundPack<13>(diff(0, 7, 0), diff(0, 7, 1));
  const __m256i d16 = roundPack<13>(diff(1, 6, 0), diff(1, 6, 1));
  const __m256i d25 = roundPack<13>(diff(2, 5, 0), diff(2, 5, 1));
  const __m256i d34 = roundPack<13>(diff(3, 4, 0), diff(3, 4, 1));
  const __m256i t3 = roundPack<13>(_mm256_sub_epi32(s07[0], s34[0]), _mm256_sub_epi32(s07[1], s34[1]));
  const __m256i t2 = roundPack<13>(_mm256_sub_epi32(s16[0], s25[0]), _mm256_sub_epi32(s16[1], s25[1]));
  // For a block of samples 100 the row pass gives 800 * 32768, the eight rows add up to 209715200,
  // and z0 is 25600. A block of -128 gives exactly -32768, so the 8-bit range just fits the lane.
  const __m256i z0 = roundPack<13>(_mm256_add_epi32(t0[0], t1[0]), _mm256_add_epi32(t0[1], t1[1]));
  const __m256i z4 = roundPack<13>(_mm256_sub_epi32(t0[0], t1[0]), _mm256_sub_epi32(t0[1], t1[1]));
  const __m256i e32lo = _mm256_unpacklo_epi16(t3, t2), e32hi = _mm256_unpackhi_epi16(t3, t2);
  const __m256i k2 = pairConst(30274, 12540), k6 = pairConst(12540, -30274);
  const __m256i z2 = roundPack<15>(_mm256_madd_epi16(e32lo, k2), _mm256_madd_epi16(e32hi, k2));
  const __m256i z6 = roundPack<15>(_mm256_madd_epi16(e32lo, k6), _mm256_madd_epi16(e32hi, k6));

  const __m256i o03[2] = {_mm256_unpacklo_epi16(d07, d34), _mm256_unpackhi_epi16(d07, d34)};
  const __m256i o12[2] = {_mm256_unpacklo_epi16(d16, d25), _mm256_unpackhi_epi16(d16, d25)};
  __m256i bc[2], p[2], q[2], r[2];
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    const __m256i a = _mm256_madd_epi16(o03[g], pairConst(18205, 27246));
    const __m256i b = _mm256_madd_epi16(o03[g], pairConst(27246, -18205));
    const __m256i c = _mm256_madd_epi16(o12[g], pairConst(6393, 32138));
    const __m256i d = _mm256_madd_epi16(o12[g], pairConst(32138, -6393));
    // Here bc is the difference b - c, unlike the sum of that name in the row pass; it feeds
    // output 3 alone.
    bc[g] = _mm256_sub_epi32(b, c);
    // p and q are halved so that q + p for outputs 1 and 7 has a bit of headroom; r stays
    // unhalved, which the different shifts for output 5 take into account.
    p[g] = _mm256_srai_epi32(_mm256_add_epi32(a, d), 1);
    q[g] = _mm256_srai_epi32(_mm256_add_epi32(c, b), 1);
    r[g] = _mm256_sub_epi32(a, d);
  }
  const __m256i z3 = roundPack<15>(bc[0], bc[1]);

  // Per-lane output factors: a(u) and b(u) by the class of the frequency u.
  const __m256i fa = setr8(16383, 16383, 23170, 23170, 16383, 23170, 23170, 16383);
  const __m256i fb = setr8(23170, 23170, 32767, 32767, 23170, 32767, 32767, 23170);
  const __m256i maskP = setr8(-1, -1, 0, 0, -1, 0, 0, -1);
  const __m256i four = _mm256_set1_epi16(4);
  auto finish = [&](__m256i z, __m256i f) {
    // The high multiply floors z * f / 65536, whose size is at most 16384, so adding 4 cannot
    // wrap. With z0 = 25600 and f = 16383 it gives 6399, and (6399 + 4) >> 3 = 800.
    return _mm256_srai_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(z, f), four), 3);
  };
  out[0] = finish(z0, fa);
  out[4] = finish(z4, fa);
  out[2] = finish(z2, fb);
  out[6] = finish(z6, fb);
  out[3] = finish(z3, fb);

  const __m256i r18 = _mm256_set1_epi32(1 << 18);
  auto shift19 = [&](__m256i v) { return _mm256_srai_epi32(_mm256_add_epi32(v, r18), 19); };
  __m256i f1p[2], f7p[2], f5p[2], f5q[2];
  // The upper word of a lane is zero here, so the multiply-add ignores the upper word of rr.
  const __m256i k23170 = _mm256_set1_epi32(23170);
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    f1p[g] = shift19(_mm256_add_epi32(q[g], p[g]));
    f7p[g] = shift19(_mm256_sub_epi32(q[g], p[g]));
    // The multiply-add sees only the low word of the lane: the 16-bit wrap of r'.
    const __m256i rr = _mm256_srai_epi32(_mm256_add_epi32(r[g], _mm256_set1_epi32(16384)), 15);
    f5p[g] = shift19(_mm256_madd_epi16(rr, k23170));
    f5q[g] = shift19(r[g]);
  }
  // The class Q form reduces p and q to 16 bits before scaling by 23170, while the class P form
  // adds them at full precision. The roundings differ, so the two paths are not interchangeable.
  const __m256i p1 = roundPack<14>(p[0], p[1]), q1 = roundPack<14>(q[0], q[1]);
  const __m256i pq[2] = {_mm256_unpacklo_epi16(p1, q1), _mm256_unpackhi_epi16(p1, q1)};
  __m256i f1q[2], f7q[2];
  #pragma GCC unroll 8
  for (int g = 0; g < 2; ++g) {
    f1q[g] = shift19(_mm256_madd_epi16(pq[g], pairConst(23170, 23170)));
    // p1 sits first in each pair, so the negative factor belongs to it and the result is 23170 *
    // (q1 - p1).
    f7q[g] = shift19(_mm256_madd_epi16(pq[g], pairConst(-23170, 23170)));
  }
  out[1] = select(maskP, _mm256_packs_epi32(f1p[0], f1p[1]), _mm256_packs_epi32(f1q[0], f1q[1]));
  out[7] = select(maskP, _mm256_packs_epi32(f7p[0], f7p[1]), _mm256_packs_epi32(f7q[0], f7q[1]));
  out[5] = select(maskP, _mm256_packs_epi32(f5p[0], f5p[1]), _mm256_packs_epi32(f5q[0], f5q[1]));
}

}  // namespace

void forwardDct8Avx2(const int16_t* src, int16_t* dst, size_t blocks) {
  size_t i = 0;
  // A pair is read completely by the row pass before storeZigzag writes it, which keeps in-place
  // use valid. Zero blocks skip both the loop and the tail.
  for (; i + 2 <= blocks; i += 2) {
    __m256i rows[8][2], out[8];
    forwardRowPass(src + 64 * i, rows);
    forwardDct8Column(rows, out);
    storeZigzag(out, dst + 64 * i);
  }
  // With 5 blocks the loop handles 0..3 and this call handles block 4; loadPair would read past
  // the end there.
  if (i < blocks) forwardDct8Sse2(src + 64 * i, dst + 64 * i, 1);
}

void forwardDctHighAvx2(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  size_t i = 0;
  for (; i + 2 <= blocks; i += 2) {
    __m256i rows[8][2], out[8];
    forwardRowPass(src + 64 * i, rows);
    // k must match the sample range, as it sets the shifts in this pass; the row pass does not
    // depend on it.
    forwardHighColumnPass(rows, k, out);
    storeZigzag(out, dst + 64 * i);
  }
  // The narrower kernel must give the same bits for the same k, or a block's result would depend
  // on its position in the batch.
  if (i < blocks) forwardDctHighSse41(src + 64 * i, dst + 64 * i, 1, k);
}

}  // namespace kelzi
