#include <immintrin.h>

#include <algorithm>
#include <bit>

#include "encoder/kernels/macroblock_measure.h"

namespace kelzi {

namespace {

// Sum of the 32 bytes.
inline uint32_t byteSum(__m256i v) {
  const __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s))));
}

// Sixteen coefficients weighed in place (the DC lane kept when dc is set);
// returns their weighted magnitudes (0 for the DC).
inline __m256i weighSixteen(int16_t* x, const int16_t* w, bool dc) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i limit = _mm256_set1_epi16(8191);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
  const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
  // As the SSE2 form: |v| held at 8191, -32768 too.
  __m256i a = _mm256_max_epi16(v, _mm256_sub_epi16(zero, v));
  const __m256i wrapped = _mm256_cmpgt_epi16(zero, a);
  a = _mm256_min_epi16(a, limit);
  a = _mm256_blendv_epi8(a, limit, wrapped);
  __m256i m = _mm256_max_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(a, 2), weight), zero);
  const __m256i negative = _mm256_cmpgt_epi16(zero, v);
  __m256i s = _mm256_sub_epi16(_mm256_xor_si256(m, negative), negative);
  if (dc) {
    const __m256i dcLane = _mm256_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    s = _mm256_blendv_epi8(s, v, dcLane);
    m = _mm256_andnot_si256(dcLane, m);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(x), s);
  return m;
}

}  // namespace

void weighBlocksAvx2(int16_t* c, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above) {
  // The histogram in bytes, over 32 magnitudes a register: the thresholds up
  // to 128 against the magnitudes held at 255 (compared signed after
  // flipping the top bit), those of 256 and up (256 times 2^j) as
  // (m - 1) >> 8 against 2^j - 1. The bytes of up to 16 blocks are kept and
  // counted one threshold at a time: all the magnitudes less those not above
  // it (the DC's zero is never above one).
  constexpr unsigned kChunk = 16;
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i flip = _mm256_set1_epi8(-128);
  alignas(32) __m256i low[2 * kChunk], high[2 * kChunk];
  for (unsigned first = 0; first < blocks; first += kChunk) {
    const unsigned n = std::min(kChunk, blocks - first);
    for (unsigned b = 0; b < n; ++b) {
      int16_t* x = c + 64 * (first + b);
      const int16_t* w = blockWeights[first + b];
      #pragma GCC unroll 16
      for (unsigned k = 0; k < 64; k += 32) {
        const __m256i m0 = weighSixteen(x + k, w + k, k == 0);
        const __m256i m1 = weighSixteen(x + k + 16, w + k + 16, false);
        low[2 * b + k / 32] = _mm256_xor_si256(_mm256_packus_epi16(m0, m1), flip);
        high[2 * b + k / 32] = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_subs_epu16(m0, one), 8),
                                                   _mm256_srli_epi16(_mm256_subs_epu16(m1, one), 8));
      }
    }
    const unsigned vectors = 2 * n;
    const uint32_t all = 32 * vectors;
    #pragma GCC unroll 16
    for (unsigned t = 0; t < 9; ++t) {
      // Not above T: below T + 1, on the flipped scale.
      const __m256i limit = _mm256_set1_epi8(static_cast<int8_t>(((t == 0 ? 0 : 1 << (t - 1)) ^ 0x80) + 1));
      __m256i count = _mm256_setzero_si256();
      for (unsigned v = 0; v < vectors; ++v) count = _mm256_sub_epi8(count, _mm256_cmpgt_epi8(limit, low[v]));
      above[t] += all - byteSum(count);
    }
    #pragma GCC unroll 16
    for (unsigned t = 9; t < kMeasureThresholds; ++t) {
      const __m256i limit = _mm256_set1_epi8(static_cast<int8_t>(1 << (t - 9)));
      __m256i count = _mm256_setzero_si256();
      for (unsigned v = 0; v < vectors; ++v) count = _mm256_sub_epi8(count, _mm256_cmpgt_epi8(limit, high[v]));
      above[t] += all - byteSum(count);
    }
  }
}

uint64_t levelIndicesAvx2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index) {
  const __m256i zero = _mm256_setzero_si256();
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(q));
  const __m256i top = _mm256_set1_epi16(static_cast<int16_t>(maxLevel));
  const __m256i one = _mm256_set1_epi16(1), low6 = _mm256_set1_epi16(63), base = _mm256_set1_epi16(65),
                small = _mm256_set1_epi16(64);
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; k += 32) {
    __m256i idx[2];
    for (unsigned h = 0; h < 2; ++h) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + k + 16 * h));
      const __m256i a = _mm256_abs_epi16(v);  // -32768 stays 0x8000: 32768 unsigned
      __m256i level = _mm256_min_epu16(_mm256_srl_epi16(a, shift), top);
      const __m256i escape = _mm256_add_epi16(_mm256_and_si256(_mm256_sub_epi16(level, one), low6), base);
      idx[h] = _mm256_blendv_epi8(escape, level, _mm256_cmpgt_epi16(small, level));
    }
    // The pack interleaves the halves; the permute puts the bytes back in position order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(idx[0], idx[1]), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + k), bytes);
    const uint32_t zeros = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, zero)));
    mask |= uint64_t{~zeros} << k;
  }
  index[0] = 0;
  return mask & ~uint64_t{1};
}

namespace {

// A table of 64 bytes as four registers, each sixteen entries in both halves.
struct Table64 {
  __m256i part[4];
  explicit Table64(const uint8_t* t) {
    for (int k = 0; k < 4; ++k) {
      part[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * k)));
    }
  }
};

// The selectors of a 64-entry lookup: bits 4 and 5 of each byte x moved to
// the top bit, which is what a blend reads.
struct PartSelect {
  __m256i bit4, bit5;
  explicit PartSelect(__m256i x) : bit4(_mm256_slli_epi16(x, 3)), bit5(_mm256_slli_epi16(x, 2)) {}
};

// t[x] for x below 64; x of 128 and up gives 0, x of 64 to 127 any entry.
inline __m256i lookup64(const Table64& t, __m256i x, const PartSelect& select) {
  const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.part[0], x), _mm256_shuffle_epi8(t.part[1], x),
                                         select.bit4);
  const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.part[2], x), _mm256_shuffle_epi8(t.part[3], x),
                                          select.bit4);
  return _mm256_blendv_epi8(low, high, select.bit5);
}

// Byte p of the result is byte p - 1 of the 64 bytes first:v (v's bytes
// follow first's); byte 0 is first's byte 31.
inline __m256i previousBytes(__m256i v, __m256i first) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, first, 0x03), 15);
}

// Running maximum of the bytes within each half.
inline __m256i runningMaxInHalves(__m256i m) {
  m = _mm256_max_epu8(m, _mm256_bslli_epi128(m, 1));
  m = _mm256_max_epu8(m, _mm256_bslli_epi128(m, 2));
  m = _mm256_max_epu8(m, _mm256_bslli_epi128(m, 4));
  return _mm256_max_epu8(m, _mm256_bslli_epi128(m, 8));
}

// Byte 15 of the low half spread over the high half (the low half zero).
inline __m256i lowHalfMaxUp(__m256i m) {
  return _mm256_shuffle_epi8(_mm256_permute2x128_si256(m, m, 0x08), _mm256_set1_epi8(15));
}

}  // namespace

namespace {

// What the level bits of every block and index share.
struct LevelBitsSetup {
  Table64 plain, runForm, runCost;
  __m256i position[2];
  __m256i top;
  const LevelBitCosts& costs;
  uint32_t maxLevel;
  LevelBitsSetup(const LevelBitCosts& c, uint32_t max)
      : plain(c.level[0]), runForm(c.level[1]), runCost(c.run), costs(c), maxLevel(max) {
    position[0] = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                   23, 24, 25, 26, 27, 28, 29, 30, 31);
    position[1] = _mm256_add_epi8(position[0], _mm256_set1_epi8(32));
    top = _mm256_set1_epi16(static_cast<int16_t>(max));
  }
};

// The bits of one block's levels at index s over its first Halves halves of
// 32 positions (the others hold no nonzero level): the byte costs added to
// sum, escaped levels to escaped; returns the nonzero mask.
template <unsigned Halves>
[[gnu::always_inline]] inline uint64_t blockLevelBits(const LevelBitsSetup& k, const int16_t* x, const __m256i a[4],
                                                      const __m256i keep[2], unsigned s, __m256i& sum,
                                                      uint32_t& escaped) {
  const __m256i zero = _mm256_setzero_si256();
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(s));
  __m256i level[2], nonzero[2], last[2];
  #pragma GCC unroll 16
  for (unsigned h = 0; h < Halves; ++h) {
    const __m256i l0 = _mm256_min_epu16(_mm256_srl_epi16(a[2 * h], shift), k.top);
    const __m256i l1 = _mm256_min_epu16(_mm256_srl_epi16(a[2 * h + 1], shift), k.top);
    // Saturated to 255: above 63 the byte only marks an escape.
    level[h] = _mm256_permute4x64_epi64(_mm256_packus_epi16(l0, l1), _MM_SHUFFLE(3, 1, 2, 0));
    nonzero[h] = _mm256_andnot_si256(_mm256_cmpeq_epi8(level[h], zero), keep[h]);
    // The last nonzero position up to here (0, the DC, before the first).
    last[h] = runningMaxInHalves(_mm256_and_si256(k.position[h], nonzero[h]));
    last[h] = _mm256_max_epu8(last[h], lowHalfMaxUp(last[h]));
  }
  if (Halves == 2) {
    last[1] = _mm256_max_epu8(last[1], _mm256_shuffle_epi8(_mm256_permute2x128_si256(last[0], last[0], 0x11),
                                                           _mm256_set1_epi8(15)));
  }
  uint64_t nz = 0, escapes = 0, runEnds = 0;
  #pragma GCC unroll 16
  for (unsigned h = 0; h < Halves; ++h) {
    const __m256i before = previousBytes(last[h], h == 0 ? zero : last[0]);
    const __m256i run = _mm256_and_si256(
        _mm256_sub_epi8(_mm256_sub_epi8(k.position[h], before), _mm256_set1_epi8(1)), nonzero[h]);
    const __m256i afterZeros = _mm256_andnot_si256(_mm256_cmpeq_epi8(run, zero), nonzero[h]);
    const PartSelect levelSelect(level[h]), runSelect(run);
    const __m256i levelCost = _mm256_blendv_epi8(lookup64(k.plain, level[h], levelSelect),
                                                 lookup64(k.runForm, level[h], levelSelect), afterZeros);
    const __m256i escape = _mm256_andnot_si256(
        _mm256_cmpeq_epi8(_mm256_min_epu8(level[h], _mm256_set1_epi8(63)), level[h]), nonzero[h]);
    // Escaped levels are counted apart.
    const __m256i levelSum =
        _mm256_sad_epu8(_mm256_andnot_si256(escape, _mm256_and_si256(levelCost, nonzero[h])), zero);
    const __m256i runSum = _mm256_sad_epu8(_mm256_and_si256(lookup64(k.runCost, run, runSelect), nonzero[h]), zero);
    sum = _mm256_add_epi64(sum, _mm256_add_epi64(levelSum, runSum));
    nz |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(nonzero[h]))} << (32 * h);
    escapes |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(escape))} << (32 * h);
    runEnds |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(afterZeros))} << (32 * h);
  }
  if (escapes != 0) {
    uint32_t e = 0;
    do {
      const unsigned p = static_cast<unsigned>(std::countr_zero(escapes));
      escapes &= escapes - 1;
      const int32_t v = x[p];
      const uint32_t l = std::min(static_cast<uint32_t>(v < 0 ? -v : v) >> s, k.maxLevel);
      e += k.costs.level[(runEnds >> p) & 1][64 + ((l - 1) & 63) + 1];
    } while (escapes != 0);
    escaped += e;
  }
  return nz;
}

}  // namespace

void macroblockLevelBitsAvx2(const int16_t* c, unsigned blocks, unsigned q, unsigned count, uint32_t maxLevel,
                             const LevelBitCosts& costs, const uint8_t* bounds, uint8_t* lastNonzero,
                             uint32_t* bits) {
  // Every position's cost as a byte, summed by vector: the level's code in
  // the plain or run form from byte shuffles, and at a level after zeros the
  // run's code, the run being the position less the last nonzero position
  // before it (a running maximum), less one. Escaped levels (64 and up) are
  // rare and added one by one. Halves of a block without a nonzero level at
  // an index are left out.
  const LevelBitsSetup k(costs, maxLevel);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i notDc = _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  __m256i sums[3] = {zero, zero, zero};
  uint32_t escaped[3] = {0, 0, 0};
  for (unsigned b = 0; b < blocks; ++b) {
    const int16_t* x = c + 64 * b;
    uint8_t* last = lastNonzero ? lastNonzero + b : nullptr;
    const unsigned bound = bounds && bounds[b] < 63 ? bounds[b] : 63;
    // Positions 1 .. bound.
    const __m256i limit = _mm256_set1_epi8(static_cast<int8_t>(bound + 1));
    const __m256i keep[2] = {
        _mm256_and_si256(_mm256_cmpgt_epi8(limit, k.position[0]), _mm256_cmpgt_epi8(k.position[0], zero)),
        _mm256_cmpgt_epi8(limit, k.position[1])};
    __m256i a[4];
    #pragma GCC unroll 16
    for (unsigned j = 0; j < 4; ++j) {
      a[j] = _mm256_abs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 16 * j)));
    }
    // The magnitudes of each half (the bounds and the clamp left aside: a
    // half without a nonzero magnitude at an index has no nonzero level).
    const __m256i low = _mm256_or_si256(_mm256_and_si256(a[0], notDc), a[1]);
    const __m256i high = _mm256_or_si256(a[2], a[3]);
    for (unsigned i = 0; i < count; ++i) {
      const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(q + i));
      const __m256i lowLevels = _mm256_srl_epi16(low, shift), highLevels = _mm256_srl_epi16(high, shift);
      uint64_t nz = 0;
      if (!_mm256_testz_si256(highLevels, highLevels)) {
        nz = blockLevelBits<2>(k, x, a, keep, q + i, sums[i], escaped[i]);
      } else if (!_mm256_testz_si256(lowLevels, lowLevels)) {
        nz = blockLevelBits<1>(k, x, a, keep, q + i, sums[i], escaped[i]);
      }
      if (i == 0 && last) *last = nz ? static_cast<uint8_t>(63 - std::countl_zero(nz)) : 0;
    }
  }
  for (unsigned i = 0; i < count; ++i) {
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sums[i]), _mm256_extracti128_si256(sums[i], 1));
    bits[i] = escaped[i] + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s))));
  }
}

}  // namespace kelzi
