/*
 * Works out the 64 magnitudes one position at a time through weightedMagnitude, without vector
 * instructions.
 */
#include "encoder/kernels/weighted_magnitudes.h"

#include "encoder/kernels/coefficient_quantiser.h"

namespace kelzi {

void weightedMagnitudesScalar(const int16_t* c, const int16_t* w, uint16_t* m) {
  for (unsigned k = 0; k < 64; ++k) m[k] = static_cast<uint16_t>(weightedMagnitude(c[k], w[k]));
}

}  // namespace kelzi
