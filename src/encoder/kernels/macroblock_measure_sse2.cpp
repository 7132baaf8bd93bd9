/*
 * SSE2 forms of the measurement kernels, eight coefficients a register. Weighing stores the signed
 * magnitudes back and gathers the histogram in 16-bit lanes that are folded into the caller's
 * counters once at the end. The level bits are not summed in vectors: for each block and shift,
 * the index kernel fills a byte table and a mask of nonzero positions, and a scalar loop walks
 * that mask to look up costs.
 */
#include <emmintrin.h>

#include <bit>

#include "encoder/kernels/macroblock_measure.h"

namespace kelzi {

namespace {

// Sum of the eight 16-bit lanes.
inline uint32_t laneSum(__m128i v) {
  // The multiply-add by one widens pairs to 32 bits and reads the lanes as signed, so each lane
  // must be at most 32767.
  __m128i s = _mm_madd_epi16(v, _mm_set1_epi16(1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s));
}

}  // namespace

void weighBlocksSse2(int16_t* c, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i limit = _mm_set1_epi16(8191);
  const __m128i dcLane = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
  // A lane gains at most 8 per block, so one call can take up to 4095 blocks before a lane passes
  // the signed range that laneSum reads.
  __m128i count[kMeasureThresholds];
  for (unsigned t = 0; t < kMeasureThresholds; ++t) count[t] = zero;
  for (unsigned b = 0; b < blocks; ++b) {
    int16_t* x = c + 64 * b;
    const int16_t* w = blockWeights[b];
    for (unsigned k = 0; k < 64; k += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
      const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
      // |v| held at 8191 (-32768, which has no 16-bit magnitude, too); 4|v|W
      // then has a signed high product that is the floor of 4|v|W / 2^16,
      // and a negative weight gives 0 as in the scalar rule.
      __m128i a = _mm_max_epi16(v, _mm_sub_epi16(zero, v));
      const __m128i wrapped = _mm_cmplt_epi16(a, zero);
      a = _mm_min_epi16(a, limit);
      a = _mm_or_si128(_mm_andnot_si128(wrapped, a), _mm_and_si128(wrapped, limit));
      // For example, |v| = 100 with weight 8192 gives 400 * 8192 / 65536 = 50.
      __m128i m = _mm_max_epi16(_mm_mulhi_epi16(_mm_slli_epi16(a, 2), weight), zero);
      const __m128i negative = _mm_cmplt_epi16(v, zero);
      // Negates where the mask is all ones: 5 becomes -6 by the xor, and subtracting -1 gives -5.
      __m128i s = _mm_sub_epi16(_mm_xor_si128(m, negative), negative);
      if (k == 0) {
        // The DC lane was weighed along with the others; its old value is put back, and its
        // magnitude is zeroed so that no threshold counts it.
        s = _mm_or_si128(_mm_and_si128(dcLane, v), _mm_andnot_si128(dcLane, s));
        m = _mm_andnot_si128(dcLane, m);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(x + k), s);
      // A true comparison is -1, so subtracting it adds one.
      count[0] = _mm_sub_epi16(count[0], _mm_cmpgt_epi16(m, zero));
      for (unsigned t = 1; t < kMeasureThresholds; ++t) {
        count[t] = _mm_sub_epi16(count[t], _mm_cmpgt_epi16(m, _mm_set1_epi16(static_cast<int16_t>(1 << (t - 1)))));
      }
    }
  }
  for (unsigned t = 0; t < kMeasureThresholds; ++t) above[t] += laneSum(count[t]);
}

uint64_t levelIndicesSse2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(q));
  const __m128i top = _mm_set1_epi16(static_cast<int16_t>(maxLevel));
  const __m128i one = _mm_set1_epi16(1), low6 = _mm_set1_epi16(63), base = _mm_set1_epi16(65),
                small = _mm_set1_epi16(64);
  uint64_t mask = 0;
  for (unsigned k = 0; k < 64; k += 16) {
    __m128i idx[2];
    for (unsigned h = 0; h < 2; ++h) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + k + 8 * h));
      // |v| as an unsigned word (-32768 gives 32768), shifted, held at maxLevel.
      const __m128i a = _mm_max_epi16(v, _mm_sub_epi16(zero, v));
      __m128i level = _mm_srl_epi16(a, shift);
      // An unsigned minimum from a saturating subtraction: 5000 against 4096 loses 904, while a
      // level below top loses 0. It must come before the signed comparison with 64, since an
      // unshifted 32768 would look negative there.
      level = _mm_sub_epi16(level, _mm_subs_epu16(level, top));
      // Computed for every lane and kept only from 64 up; the largest result, 128, still fits the
      // byte pack.
      const __m128i escape = _mm_add_epi16(_mm_and_si128(_mm_sub_epi16(level, one), low6), base);
      const __m128i plain = _mm_cmpgt_epi16(small, level);
      idx[h] = _mm_or_si128(_mm_and_si128(plain, level), _mm_andnot_si128(plain, escape));
    }
    const __m128i bytes = _mm_packus_epi16(idx[0], idx[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + k), bytes);
    const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    // The inversion also sets the upper 16 bits, which would otherwise spill into the positions of
    // later registers.
    mask |= uint64_t{~zeros & 0xFFFFu} << k;
  }
  index[0] = 0;
  return mask & ~uint64_t{1};
}

void macroblockLevelBitsSse2(const int16_t* c, unsigned blocks, unsigned q, unsigned count, uint32_t maxLevel,
                             const LevelBitCosts& costs, const uint8_t* bounds, uint8_t* lastNonzero,
                             uint32_t* bits) {
  for (unsigned i = 0; i < count; ++i) bits[i] = 0;
  for (unsigned b = 0; b < blocks; ++b) {
    const int16_t* x = c + 64 * b;
    const unsigned bound = bounds && bounds[b] < 63 ? bounds[b] : 63;
    // Bits 0 to bound: a bound of 5 gives (2 << 5) - 1 = 63. A bound of 0 leaves only bit 0, which
    // the index kernel clears, so the block costs nothing.
    const uint64_t keep = bound == 63 ? ~uint64_t{0} : (uint64_t{2} << bound) - 1;
    for (unsigned i = 0; i < count; ++i) {
      // The nonzero levels in position order; a level's run is the gap to
      // the previous nonzero one.
      alignas(16) uint8_t index[64];
      uint64_t mask = levelIndicesSse2(x, q + i, maxLevel, index) & keep;
      // An empty mask has 64 leading zeros and would wrap below zero, hence the separate 0.
      if (i == 0 && lastNonzero) lastNonzero[b] = mask ? static_cast<uint8_t>(63 - std::countl_zero(mask)) : 0;
      unsigned previous = 0;
      uint32_t sum = 0;
      while (mask != 0) {
        const unsigned p = static_cast<unsigned>(std::countr_zero(mask));
        // Clears the lowest set bit, so positions come out in ascending order and p - previous - 1
        // cannot go negative.
        mask &= mask - 1;
        const unsigned run = p - previous - 1;
        sum += costs.level[run != 0][index[p]] + costs.run[run];
        previous = p;
      }
      bits[i] += sum;
    }
  }
}


}  // namespace kelzi
