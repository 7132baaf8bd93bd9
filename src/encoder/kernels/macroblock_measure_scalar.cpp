/*
 * Plain one-position-at-a-time forms of the three measurement kernels. Weighing overwrites the AC
 * coefficients with signed weighted magnitudes; the other two only read such magnitudes and turn
 * them into levels by shifting and clamping. They derive the table index by the same formula, so a
 * change to it must be made in both.
 */
#include <algorithm>

#include "encoder/kernels/coefficient_quantiser.h"
#include "encoder/kernels/macroblock_measure.h"

namespace kelzi {

namespace {

constexpr int32_t kThreshold[kMeasureThresholds] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};

}  // namespace

void weighBlocksScalar(int16_t* c, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above) {
  for (unsigned b = 0; b < blocks; ++b) {
    int16_t* x = c + 64 * b;
    const int16_t* w = blockWeights[b];
    for (unsigned p = 1; p < 64; ++p) {
      const int32_t m = static_cast<int32_t>(weightedMagnitude(x[p], w[p]));
      x[p] = static_cast<int16_t>(x[p] < 0 ? -m : m);
      // The counters are cumulative and added to, not cleared: m = 5 raises those of 0, 1, 2 and
      // 4.
      for (unsigned t = 0; t < kMeasureThresholds; ++t) above[t] += m > kThreshold[t] ? 1 : 0;
    }
  }
}

uint64_t levelIndicesScalar(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index) {
  uint64_t mask = 0;
  index[0] = 0;
  for (unsigned p = 1; p < 64; ++p) {
    const int32_t v = block[p];
    const uint32_t level = std::min(static_cast<uint32_t>(v < 0 ? -v : v) >> q, maxLevel);
    // Levels from 64 up share the entries 65 to 128 by their low six bits: 65 and 129 both give
    // 65, 128 gives 128, and 64 itself is never produced.
    index[p] = static_cast<uint8_t>(level < 64 ? level : 64 + ((level - 1) & 63) + 1);
    if (level != 0) mask |= uint64_t{1} << p;
  }
  return mask;
}

void macroblockLevelBitsScalar(const int16_t* c, unsigned blocks, unsigned q, unsigned count, uint32_t maxLevel,
                               const LevelBitCosts& costs, const uint8_t* bounds, uint8_t* lastNonzero,
                               uint32_t* bits) {
  for (unsigned i = 0; i < count; ++i) bits[i] = 0;
  for (unsigned b = 0; b < blocks; ++b) {
    const int16_t* x = c + 64 * b;
    const unsigned bound = bounds && bounds[b] < 63 ? bounds[b] : 63;
    for (unsigned i = 0; i < count; ++i) {
      unsigned previous = 0;
      uint32_t sum = 0;
      for (unsigned p = 1; p <= bound; ++p) {
        const int32_t v = x[p];
        const uint32_t level = std::min(static_cast<uint32_t>(v < 0 ? -v : v) >> (q + i), maxLevel);
        // A zero level leaves previous alone, which is what makes the run grow. With nonzero
        // levels at 1 and 5 only, position 1 has run 0 and takes level[0], while position 5 has
        // run 3 and takes level[1].
        if (level == 0) continue;
        const unsigned index = level < 64 ? level : 64 + ((level - 1) & 63) + 1;
        const unsigned run = p - previous - 1;
        sum += costs.level[run != 0][index] + costs.run[run];
        previous = p;
      }
      bits[i] += sum;
      if (i == 0 && lastNonzero) lastNonzero[b] = static_cast<uint8_t>(previous);
    }
  }
}


}  // namespace kelzi
