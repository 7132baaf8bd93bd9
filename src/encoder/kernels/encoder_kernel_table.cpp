#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

EncoderKernels encoderKernelsFor(uint32_t cpuMask) {
  EncoderKernels t;
  t.weightedMagnitudes = weightedMagnitudesScalar;
  t.fieldLineSums = fieldLineSumsScalar;
  if (highestKernelIsa(cpuMask) < KernelIsa::kSse2) return t;
  t.weightedMagnitudes = weightedMagnitudesSse2;
  t.fieldLineSums = fieldLineSumsSse2;
  return t;
}

}  // namespace kelzi
