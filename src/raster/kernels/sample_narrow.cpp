/*
 * Plain loop over narrowSample8, whose bytes the SSE2 form must reproduce.
 */
#include "raster/kernels/sample_narrow.h"

namespace kelzi {

void narrowSamples8Scalar(const uint16_t* src, uint8_t* dst, size_t n, bool clamp) {
  for (size_t i = 0; i < n; ++i) dst[i] = narrowSample8(src[i], clamp);
}

}  // namespace kelzi
