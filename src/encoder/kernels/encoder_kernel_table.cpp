#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

EncoderKernels encoderKernelsFor(uint32_t cpuMask) {
  EncoderKernels t;
  t.weightedMagnitudes = weightedMagnitudesScalar;
  t.fieldLineSums = fieldLineSumsScalar;
  t.weighBlocks = weighBlocksScalar;
  t.levelMasks = levelMasksScalar;
  if (highestKernelIsa(cpuMask) < KernelIsa::kSse2) return t;
  t.weightedMagnitudes = weightedMagnitudesSse2;
  t.fieldLineSums = fieldLineSumsSse2;
  t.weighBlocks = weighBlocksSse2;
  t.levelMasks = levelMasksSse2;
  if (highestKernelIsa(cpuMask) < KernelIsa::kAvx2) return t;
  t.weighBlocks = weighBlocksAvx2;
  t.levelMasks = levelMasksAvx2;
  return t;
}

}  // namespace kelzi
