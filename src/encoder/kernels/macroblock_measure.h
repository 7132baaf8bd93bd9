// The encoder's per-macroblock measurement kernels.
//
// Weighing: each block's AC coefficients (positions 1..63) are replaced in
// place by their signed weighted magnitudes s = ±m, m = the level at index 0
// before the clamp (weightedMagnitude), with the coefficient's sign (0 stays
// 0); the DC coefficient is kept as it is. The histogram of the bit-cost
// measurement is taken in the same pass: above[t] gains the number of AC
// magnitudes m > T[t], T = 0, 1, 2, 4, ..., 4096. So every magnitude is
// computed once per frame; the counters and the coder read them from then on.
//
// Level indices: index[p] is the bit-length table index (levelBitsIndex) of
// the level min(|s[p]| >> q, maxLevel) at every position (0 where the level is
// 0; index[0] is 0), and the result is the mask of the positions 1..63 whose
// level is nonzero; q is at most 15 and maxLevel at most 4096. The coder
// walks the mask instead of every position.
//
// Level bits: the exact bits of the AC levels and runs of a macroblock's
// blocks at the indices q .. q + count - 1 (count 1 to 3, q + count at most
// 16): every nonzero level at index q + i up to the block's bound costs
// level[run != 0][levelBitsIndex] + run[run], its run being the number of
// zero levels since the previous nonzero one (or since the DC). bits[i]
// receives the sum over the blocks; lastNonzero[b] (when given) the last
// position whose level at index q is nonzero (0 when none). The bounds
// (when given) limit each block to positions 1..min(bounds[b], 63).
#pragma once

#include <cstdint>

namespace kelzi {

constexpr unsigned kMeasureThresholds = 14;

// Bits of a level and of the run before it, as the level-bits kernel reads
// them: level[run != 0][levelBitsIndex] (sign and escape bits included; the
// entries of level 0 and index 64 are never read) and run[run].
struct LevelBitCosts {
  uint8_t level[2][129] = {};
  uint8_t run[64] = {};
};

using WeighBlocksFn = void (*)(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights,
                               uint32_t* above);

void weighBlocksScalar(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksSse2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksAvx2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);

using LevelIndicesFn = uint64_t (*)(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesScalar(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesSse2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesAvx2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);

using MacroblockLevelBitsFn = void (*)(const int16_t* coefficients, unsigned blocks, unsigned q, unsigned count,
                                       uint32_t maxLevel, const LevelBitCosts& costs, const uint8_t* bounds,
                                       uint8_t* lastNonzero, uint32_t* bits);
void macroblockLevelBitsScalar(const int16_t* coefficients, unsigned blocks, unsigned q, unsigned count,
                               uint32_t maxLevel, const LevelBitCosts& costs, const uint8_t* bounds,
                               uint8_t* lastNonzero, uint32_t* bits);
void macroblockLevelBitsSse2(const int16_t* coefficients, unsigned blocks, unsigned q, unsigned count,
                             uint32_t maxLevel, const LevelBitCosts& costs, const uint8_t* bounds,
                             uint8_t* lastNonzero, uint32_t* bits);
void macroblockLevelBitsAvx2(const int16_t* coefficients, unsigned blocks, unsigned q, unsigned count,
                             uint32_t maxLevel, const LevelBitCosts& costs, const uint8_t* bounds,
                             uint8_t* lastNonzero, uint32_t* bits);


}  // namespace kelzi
