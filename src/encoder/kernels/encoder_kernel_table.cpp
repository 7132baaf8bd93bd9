/*
 * Builds the kernel table in layers: scalar functions fill it first, then each supported
 * instruction set overwrites the entries it has a form for. An entry that a layer skips keeps the
 * lower form, so no pointer stays null.
 */
#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

EncoderKernels encoderKernelsFor(uint32_t cpuMask) {
  EncoderKernels t;
  t.weightedMagnitudes = weightedMagnitudesScalar;
  t.fieldLineSums = fieldLineSumsScalar;
  t.weighBlocks = weighBlocksScalar;
  t.levelIndices = levelIndicesScalar;
  t.macroblockLevelBits = macroblockLevelBitsScalar;
  t.levelChoiceSums = levelChoiceSumsScalar;
  t.slotChoiceSums = slotChoiceSumsScalar;
  if (highestKernelIsa(cpuMask) < KernelIsa::kSse2) return t;
  t.weightedMagnitudes = weightedMagnitudesSse2;
  t.fieldLineSums = fieldLineSumsSse2;
  t.weighBlocks = weighBlocksSse2;
  t.levelIndices = levelIndicesSse2;
  t.macroblockLevelBits = macroblockLevelBitsSse2;
  // Below AVX2 the two choice sums therefore remain scalar, and with it the weighted magnitudes
  // and line sums remain SSE2.
  if (highestKernelIsa(cpuMask) < KernelIsa::kAvx2) return t;
  t.weighBlocks = weighBlocksAvx2;
  t.levelIndices = levelIndicesAvx2;
  t.macroblockLevelBits = macroblockLevelBitsAvx2;
  t.levelChoiceSums = levelChoiceSumsAvx2;
  t.slotChoiceSums = slotChoiceSumsAvx2;
  return t;
}

}  // namespace kelzi
