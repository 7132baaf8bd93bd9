#include "encoder/kernels/weighted_magnitudes.h"

#include "encoder/kernels/coefficient_quantiser.h"
#include "cpu/cpu_features.h"

namespace kelzi {

void weightedMagnitudesScalar(const int16_t* c, const int16_t* w, uint16_t* m) {
  for (unsigned k = 0; k < 64; ++k) m[k] = static_cast<uint16_t>(weightedMagnitude(c[k], w[k]));
}

WeightedMagnitudesFn selectWeightedMagnitudes(uint32_t mask) {
  return (mask & kCpuSse2) ? weightedMagnitudesSse2 : weightedMagnitudesScalar;
}

}  // namespace kelzi
