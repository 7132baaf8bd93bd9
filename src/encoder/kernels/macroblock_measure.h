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
// Level masks: bit p (1..63) of masks[i] is set when |s[p]| >= 2^(lo + i),
// i.e. when the level at index lo + i is nonzero; bit 0 is never set. The
// counters and the coder walk these masks instead of every position; lo +
// count is at most 15.
#pragma once

#include <cstdint>

namespace kelzi {

constexpr unsigned kMeasureThresholds = 14;

using WeighBlocksFn = void (*)(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights,
                               uint32_t* above);
using LevelMasksFn = void (*)(const int16_t* block, unsigned lo, unsigned count, uint64_t* masks);

void weighBlocksScalar(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksSse2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);
void weighBlocksAvx2(int16_t* coefficients, unsigned blocks, const int16_t* const* blockWeights, uint32_t* above);

void levelMasksScalar(const int16_t* block, unsigned lo, unsigned count, uint64_t* masks);
void levelMasksSse2(const int16_t* block, unsigned lo, unsigned count, uint64_t* masks);
void levelMasksAvx2(const int16_t* block, unsigned lo, unsigned count, uint64_t* masks);

}  // namespace kelzi
