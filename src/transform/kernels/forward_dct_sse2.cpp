// SSE2 forward DCT kernels: the 8-bit transform and the 10/12-bit transform with
// 32-bit products formed from 16-bit partial products.
#include "transform/kernels/forward_dct_kernels.h"
#include "transform/kernels/forward_dct_simd_sse2.h"

namespace kelzi {
namespace {

using namespace simd;

// Column pass over eight columns at once: g = 0 holds lanes 0 to 3 and g = 1 lanes 4 to 7, both in
// 32 bits. The row sums feed outputs 0, 2, 4 and 6, the differences 1, 3, 5 and 7.
void forwardDct8Column(const __m128i rows[8][2], __m128i out[8]) {
  __m128i s07[2], s16[2], s25[2], s34[2], t0[2], t1[2];
  for (int g = 0; g < 2; ++g) {
    s07[g] = _mm_add_epi32(rows[0][g], rows[7][g]);
    s16[g] = _mm_add_epi32(rows[1][g], rows[6][g]);
    s25[g] = _mm_add_epi32(rows[2][g], rows[5][g]);
    s34[g] = _mm_add_epi32(rows[3][g], rows[4][g]);
    t0[g] = _mm_add_epi32(s07[g], s34[g]);
    t1[g] = _mm_add_epi32(s16[g], s25[g]);
  }
  auto diff = [&](int a, int b, int g) { return _mm_sub_epi32(rows[a][g], rows[b][g]); };
  const __m128i d07 = roundPack<13>(diff(0, 7, 0), diff(0, 7, 1));
  const __m128i d16 = roundPack<13>(diff(1, 6, 0), diff(1, 6, 1));
  const __m128i d25 = roundPack<13>(diff(2, 5, 0), diff(2, 5, 1));
  const __m128i d34 = roundPack<13>(diff(3, 4, 0), diff(3, 4, 1));
  const __m128i t3 = roundPack<13>(_mm_sub_epi32(s07[0], s34[0]), _mm_sub_epi32(s07[1], s34[1]));
  const __m128i t2 = roundPack<13>(_mm_sub_epi32(s16[0], s25[0]), _mm_sub_epi32(s16[1], s25[1]));
  const __m128i z0 = roundPack<13>(_mm_add_epi32(t0[0], t1[0]), _mm_add_epi32(t0[1], t1[1]));
  const __m128i z4 = roundPack<13>(_mm_sub_epi32(t0[0], t1[0]), _mm_sub_epi32(t0[1], t1[1]));
  // Interleaving puts t3 and t2 side by side in each 32-bit lane, so one multiply-add forms the
  // whole rotation, as in t3 * 30274 + t2 * 12540 for z2.
  const __m128i e32lo = _mm_unpacklo_epi16(t3, t2), e32hi = _mm_unpackhi_epi16(t3, t2);
  const __m128i k2 = pairConst(30274, 12540), k6 = pairConst(12540, -30274);
  const __m128i z2 = roundPack<15>(_mm_madd_epi16(e32lo, k2), _mm_madd_epi16(e32hi, k2));
  const __m128i z6 = roundPack<15>(_mm_madd_epi16(e32lo, k6), _mm_madd_epi16(e32hi, k6));

  const __m128i o03[2] = {_mm_unpacklo_epi16(d07, d34), _mm_unpackhi_epi16(d07, d34)};
  const __m128i o12[2] = {_mm_unpacklo_epi16(d16, d25), _mm_unpackhi_epi16(d16, d25)};
  __m128i bc[2], p[2], q[2], r[2];
  for (int g = 0; g < 2; ++g) {
    const __m128i a = _mm_madd_epi16(o03[g], pairConst(18205, 27246));
    const __m128i b = _mm_madd_epi16(o03[g], pairConst(27246, -18205));
    const __m128i c = _mm_madd_epi16(o12[g], pairConst(6393, 32138));
    const __m128i d = _mm_madd_epi16(o12[g], pairConst(32138, -6393));
    bc[g] = _mm_sub_epi32(b, c);
    // Halving bounds p and q by 2^30 in magnitude, so q + p and q - p below cannot overflow 32
    // bits. r is not halved, and its scaling further down allows for that.
    p[g] = _mm_srai_epi32(_mm_add_epi32(a, d), 1);
    q[g] = _mm_srai_epi32(_mm_add_epi32(c, b), 1);
    r[g] = _mm_sub_epi32(a, d);
  }
  const __m128i z3 = roundPack<15>(bc[0], bc[1]);

  // Per-lane output factors: a(u) and b(u) by the class of the frequency u.
  const __m128i fa = _mm_setr_epi16(16383, 16383, 23170, 23170, 16383, 23170, 23170, 16383);
  const __m128i fb = _mm_setr_epi16(23170, 23170, 32767, 32767, 23170, 32767, 32767, 23170);
  // Marks lanes 0, 1, 4 and 7, the ones with the smaller factor in fa and fb. The three constants
  // must change together, or the odd outputs 1, 5 and 7 get a different scale from the rest.
  const __m128i maskP = _mm_setr_epi16(-1, -1, 0, 0, -1, 0, 0, -1);
  const __m128i four = _mm_set1_epi16(4);
  // The high multiply drops 16 bits and the rounded shift 3 more. With z = 800 and f = 16383 the
  // product gives 199, and (199 + 4) >> 3 is 25.
  auto finish = [&](__m128i z, __m128i f) {
    return _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(z, f), four), 3);
  };
  out[0] = finish(z0, fa);
  out[4] = finish(z4, fa);
  out[2] = finish(z2, fb);
  out[6] = finish(z6, fb);
  out[3] = finish(z3, fb);

  const __m128i r18 = _mm_set1_epi32(1 << 18);
  auto shift19 = [&](__m128i v) { return _mm_srai_epi32(_mm_add_epi32(v, r18), 19); };
  __m128i f1p[2], f7p[2], f5p[2], f5q[2];
  const __m128i k23170 = _mm_set1_epi32(23170);
  for (int g = 0; g < 2; ++g) {
    f1p[g] = shift19(_mm_add_epi32(q[g], p[g]));
    f7p[g] = shift19(_mm_sub_epi32(q[g], p[g]));
    // The multiply-add sees only the low word of the lane: the 16-bit wrap of r'.
    const __m128i rr = _mm_srai_epi32(_mm_add_epi32(r[g], _mm_set1_epi32(16384)), 15);
    // Lanes under maskP need r / sqrt(2), the others r itself. For r = 32768000, rr is 1000 and
    // f5p is 44, while f5q is 63.
    f5p[g] = shift19(_mm_madd_epi16(rr, k23170));
    f5q[g] = shift19(r[g]);
  }
  // The lanes outside maskP need sqrt(2) times the f1p and f7p scale: dropping 14 bits and
  // multiplying by 23170 gives 23170 / 16384, about 1.414.
  const __m128i p1 = roundPack<14>(p[0], p[1]), q1 = roundPack<14>(q[0], q[1]);
  const __m128i pq[2] = {_mm_unpacklo_epi16(p1, q1), _mm_unpackhi_epi16(p1, q1)};
  __m128i f1q[2], f7q[2];
  for (int g = 0; g < 2; ++g) {
    f1q[g] = shift19(_mm_madd_epi16(pq[g], pairConst(23170, 23170)));
    f7q[g] = shift19(_mm_madd_epi16(pq[g], pairConst(-23170, 23170)));
  }
  // After a shift by 19 a lane is at most 4096 in magnitude, so these packs never saturate.
  out[1] = select(maskP, _mm_packs_epi32(f1p[0], f1p[1]), _mm_packs_epi32(f1q[0], f1q[1]));
  out[7] = select(maskP, _mm_packs_epi32(f7p[0], f7p[1]), _mm_packs_epi32(f7q[0], f7q[1]));
  out[5] = select(maskP, _mm_packs_epi32(f5p[0], f5p[1]), _mm_packs_epi32(f5q[0], f5q[1]));
}

}  // namespace

void forwardDct8Sse2(const int16_t* src, int16_t* dst, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) {
    __m128i rows[8][2], out[8];
    forwardRowPass(src + 64 * i, rows);
    forwardDct8Column(rows, out);
    storeZigzag(out, dst + 64 * i);
  }
}

void forwardDctHighSse2(const int16_t* src, int16_t* dst, size_t blocks, int k) {
  forwardHighBlocks<MulPartialProducts>(src, dst, blocks, k);
}

}  // namespace kelzi
