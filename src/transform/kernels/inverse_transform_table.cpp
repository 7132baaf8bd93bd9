/*
 * Builds the kernel table for a processor mask by filling every entry with its scalar kernel and
 * then overwriting entries tier by tier, so an early return leaves each entry at the best kernel
 * of the tiers reached and none stays null.
 */
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {

InverseTransformKernels inverseTransformKernelsFor(uint32_t cpuMask) {
  InverseTransformKernels t;
  t.inverseDct8 = inverseDct8Scalar;
  t.inverseDct8Pair = inverseDct8PairScalar;
  t.inverseDctHigh = inverseDctHighScalar;
  t.inverseDctHighPair = inverseDctHighPairScalar;
  t.inverseDctReduced8 = inverseDctReduced8Scalar;
  t.inverseDctReduced10 = inverseDctReduced10Scalar;
  t.yccToRgb444 = yccToRgb444Scalar;
  const KernelIsa top = highestKernelIsa(cpuMask);
  if (top < KernelIsa::kSse2) return t;
  t.inverseDct8 = inverseDct8Sse2;
  t.inverseDct8Pair = inverseDct8PairSse2;
  t.inverseDctHigh = inverseDctHighSse2;
  t.inverseDctHighPair = inverseDctHighPairSse2;
  t.inverseDctReduced8 = inverseDctReduced8Sse2;
  t.inverseDctReduced10 = inverseDctReduced10Sse2;
  t.yccToRgb444 = yccToRgb444Sse2;
  if (top < KernelIsa::kSse41) return t;
  t.inverseDctHigh = inverseDctHighSse41;
  t.inverseDctHighPair = inverseDctHighPairSse41;
  // The single-block 8-bit, reduced-size and colour entries have no AVX2 kernel here and stay at
  // SSE2.
  if (top < KernelIsa::kAvx2) return t;
  t.inverseDctHigh = inverseDctHighAvx2;
  t.inverseDctHighPair = inverseDctHighPairAvx2;
  t.inverseDct8Pair = inverseDct8PairAvx2;
  return t;
}

}  // namespace kelzi
