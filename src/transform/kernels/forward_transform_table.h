// The encoder's transform kernels, one table per processor: the forward DCTs
// and the forward colour transform of 4:4:4 macroblocks.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "transform/kernels/colour_transform444_kernels.h"
#include "transform/kernels/forward_dct_kernels.h"

namespace kelzi {

struct ForwardTransformKernels {
  ForwardDct8Fn forwardDct8 = nullptr;
  ForwardDctHighFn forwardDctHigh = nullptr;
  RgbToYcc444Fn rgbToYcc444 = nullptr;
};

// The table of the forms a feature mask allows (tests and the checker pass
// any mask; kernelMaskUpTo gives the mask of one set).
ForwardTransformKernels forwardTransformKernelsFor(uint32_t cpuMask);

using ForwardTransformTables = KernelTables<ForwardTransformKernels, forwardTransformKernelsFor>;

// The table of this processor, built once.
inline const ForwardTransformKernels& forwardTransformKernels() { return ForwardTransformTables::current(); }

}  // namespace kelzi
