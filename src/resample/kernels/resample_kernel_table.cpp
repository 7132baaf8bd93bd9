/*
 * Fills the table with portable and scalar kernels first, then replaces all four entries together
 * when the processor mask reaches SSE2, so no entry stays null.
 */
#include "resample/kernels/resample_kernel_table.h"

namespace kelzi {

ResampleKernels resampleKernelsFor(uint32_t cpuMask) {
  ResampleKernels t;
  t.widenLine = widenLinePortable;
  t.narrowLine = narrowLinePortable;
  t.resampleLine8 = resampleLine8Portable;
  t.widenLine8 = widenLine8Scalar;
  if (highestKernelIsa(cpuMask) < KernelIsa::kSse2) return t;
  t.widenLine = widenLineSse2;
  t.narrowLine = narrowLineSse2;
  t.resampleLine8 = resampleLine8Sse2;
  t.widenLine8 = widenLine8Sse2;
  return t;
}

}  // namespace kelzi
