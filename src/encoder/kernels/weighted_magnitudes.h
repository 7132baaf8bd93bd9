// Weighted magnitudes of one 8x8 coefficient block: the level at quantiser
// index 0 of every position, m = (4 * min(|c|, 8191) * W) >> 16, as unsigned
// 16-bit values. The measurement, the bit counters and the coder quantise
// from these.
#pragma once

#include <cstdint>

namespace kelzi {

using WeightedMagnitudesFn = void (*)(const int16_t* coefficients, const int16_t* weights, uint16_t* magnitudes);

void weightedMagnitudesScalar(const int16_t* coefficients, const int16_t* weights, uint16_t* magnitudes);
void weightedMagnitudesSse2(const int16_t* coefficients, const int16_t* weights, uint16_t* magnitudes);

}  // namespace kelzi
