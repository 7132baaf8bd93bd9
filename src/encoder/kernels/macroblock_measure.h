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
// level is nonzero; q is at most 15 and maxLevel at most 4096. The counters
// and the coder walk the mask instead of every position.
#pragma once

#include <cstdint>

namespace kelzi {

constexpr unsigned kMeasureThresholds = 14;

using WeighBlocksFn = void (*)(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights,
                               uint32_t* above);

void weighBlocksScalar(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksSse2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksAvx2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);

using LevelIndicesFn = uint64_t (*)(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesScalar(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesSse2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);
uint64_t levelIndicesAvx2(const int16_t* block, unsigned q, uint32_t maxLevel, uint8_t* index);


}  // namespace kelzi
