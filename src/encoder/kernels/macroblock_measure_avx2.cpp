#include <immintrin.h>

#include "encoder/kernels/macroblock_measure.h"

namespace kelzi {

namespace {

// Sum of the sixteen 16-bit lanes.
inline uint32_t laneSum(__m256i v) {
  const __m256i pairs = _mm256_madd_epi16(v, _mm256_set1_epi16(1));
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s));
}

}  // namespace

void weighBlocksAvx2(int16_t* c, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i limit = _mm256_set1_epi16(8191);
  const __m256i dcLane = _mm256_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  __m256i count[kMeasureThresholds];
  for (unsigned t = 0; t < kMeasureThresholds; ++t) count[t] = zero;
  for (unsigned b = 0; b < blocks; ++b) {
    int16_t* x = c + 64 * b;
    const int16_t* w = blockWeights[b];
    for (unsigned k = 0; k < 64; k += 16) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k));
      const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k));
      // As the SSE2 form: |v| held at 8191, -32768 too.
      __m256i a = _mm256_max_epi16(v, _mm256_sub_epi16(zero, v));
      const __m256i wrapped = _mm256_cmpgt_epi16(zero, a);
      a = _mm256_min_epi16(a, limit);
      a = _mm256_blendv_epi8(a, limit, wrapped);
      __m256i m = _mm256_max_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(a, 2), weight), zero);
      const __m256i negative = _mm256_cmpgt_epi16(zero, v);
      __m256i s = _mm256_sub_epi16(_mm256_xor_si256(m, negative), negative);
      if (k == 0) {
        s = _mm256_blendv_epi8(s, v, dcLane);
        m = _mm256_andnot_si256(dcLane, m);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + k), s);
      count[0] = _mm256_sub_epi16(count[0], _mm256_cmpgt_epi16(m, zero));
      for (unsigned t = 1; t < kMeasureThresholds; ++t) {
        count[t] = _mm256_sub_epi16(count[t],
                                    _mm256_cmpgt_epi16(m, _mm256_set1_epi16(static_cast<int16_t>(1 << (t - 1)))));
      }
    }
  }
  for (unsigned t = 0; t < kMeasureThresholds; ++t) above[t] += laneSum(count[t]);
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


}  // namespace kelzi
