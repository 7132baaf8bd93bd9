// The line resampler's kernels, one table per processor: the 16-bit widening
// and narrowing walks, the 8-bit walk on the same arithmetic and the 8-bit
// fixed-ratio widening of the reduced-size decodes.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "resample/kernels/polyphase_kernels.h"
#include "resample/kernels/widen_line8.h"

namespace kelzi {

struct ResampleKernels {
  WidenLineFn widenLine = nullptr;
  NarrowLineFn narrowLine = nullptr;
  ResampleLine8Fn resampleLine8 = nullptr;
  WidenLine8Fn widenLine8 = nullptr;
};

ResampleKernels resampleKernelsFor(uint32_t cpuMask);

using ResampleKernelTables = KernelTables<ResampleKernels, resampleKernelsFor>;

inline const ResampleKernels& resampleKernels() { return ResampleKernelTables::current(); }

}  // namespace kelzi
