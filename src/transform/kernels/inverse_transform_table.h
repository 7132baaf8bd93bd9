// The decoder's transform kernels, one table per processor: the inverse DCTs
// of the full-size and reduced-size plane stages and the inverse colour
// transform of 4:4:4 macroblocks.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "transform/kernels/colour_transform444_kernels.h"
#include "transform/kernels/inverse_dct_kernels.h"
#include "transform/kernels/inverse_dct_reduced.h"

namespace kelzi {

struct InverseTransformKernels {
  InverseDct8Fn inverseDct8 = nullptr;
  InverseDct8PairFn inverseDct8Pair = nullptr;
  InverseDctHighFn inverseDctHigh = nullptr;
  InverseDctHighPairFn inverseDctHighPair = nullptr;
  InverseDctReducedFn inverseDctReduced8 = nullptr;
  InverseDctReducedFn inverseDctReduced10 = nullptr;
  YccToRgb444Fn yccToRgb444 = nullptr;
};

InverseTransformKernels inverseTransformKernelsFor(uint32_t cpuMask);

using InverseTransformTables = KernelTables<InverseTransformKernels, inverseTransformKernelsFor>;

inline const InverseTransformKernels& inverseTransformKernels() { return InverseTransformTables::current(); }

}  // namespace kelzi
