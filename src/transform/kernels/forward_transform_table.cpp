/*
 * Fills the table from the scalar kernels upwards, overwriting entries level by level and
 * returning at the first level the mask does not reach, which relies on KernelIsa values being in
 * ascending order.
 */
#include "transform/kernels/forward_transform_table.h"

namespace kelzi {

ForwardTransformKernels forwardTransformKernelsFor(uint32_t cpuMask) {
  ForwardTransformKernels t;
  t.forwardDct8 = forwardDct8Scalar;
  t.forwardDctHigh = forwardDctHighScalar;
  t.rgbToYcc444 = rgbToYcc444Scalar;
  const KernelIsa top = highestKernelIsa(cpuMask);
  if (top < KernelIsa::kSse2) return t;
  t.forwardDct8 = forwardDct8Sse2;
  t.forwardDctHigh = forwardDctHighSse2;
  t.rgbToYcc444 = rgbToYcc444Sse2;
  if (top < KernelIsa::kSse41) return t;
  // The 32-bit lane multiply of the deep transform.
  t.forwardDctHigh = forwardDctHighSse41;
  if (top < KernelIsa::kAvx2) return t;
  // Two blocks per register.
  t.forwardDct8 = forwardDct8Avx2;
  t.forwardDctHigh = forwardDctHighAvx2;
  // The colour transform still has its SSE2 form here.
  return t;
}

}  // namespace kelzi
