#include "cpu/kernel_isa.h"

#include "cpu/cpu_features.h"

namespace kelzi {

const char* kernelIsaName(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::kScalar: return "scalar";
    case KernelIsa::kSse2: return "sse2";
    case KernelIsa::kSse41: return "sse41";
  }
  return "unknown";
}

bool kernelIsaForLevel(int simdLevel, bool hasSse41Kernel, KernelIsa& isa) {
  switch (simdLevel) {
    case 0:
      isa = KernelIsa::kScalar;
      return true;
    case 3:
      isa = KernelIsa::kSse2;
      return true;
    case 4:
      // The level also counts SSE4.2 alone; the 32-bit lane multiply needs the SSE4.1 bit.
      isa = hasSse41Kernel && (getCpuFeatureMask() & kCpuSse41) ? KernelIsa::kSse41 : KernelIsa::kSse2;
      return true;
    default:
      return false;
  }
}

}  // namespace kelzi
