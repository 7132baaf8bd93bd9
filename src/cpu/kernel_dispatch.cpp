/*
 * Reduces a processor feature mask to the instruction set whose kernels may run, and expands a set
 * back into a mask. capKernelMask chains highestKernelIsa and kernelMaskUpTo, so its result has no
 * gaps and holds no bits other than those of the listed sets. kernelMaskForLevel uses it to limit
 * levels 3 and 4.
 */
#include "cpu/kernel_dispatch.h"

namespace kelzi {

const char* kernelIsaName(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::kScalar: return "scalar";
    case KernelIsa::kSse2: return "sse2";
    case KernelIsa::kSsse3: return "ssse3";
    case KernelIsa::kSse41: return "sse41";
    case KernelIsa::kAvx2: return "avx2";
  }
  return "unknown";
}

uint32_t kernelIsaFeature(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::kScalar: return 0;
    case KernelIsa::kSse2: return kCpuSse2;
    case KernelIsa::kSsse3: return kCpuSsse3;
    case KernelIsa::kSse41: return kCpuSse41;
    case KernelIsa::kAvx2: return kCpuAvx2;
  }
  return 0;
}

KernelIsa highestKernelIsa(uint32_t cpuMask) {
  KernelIsa top = KernelIsa::kScalar;
  for (KernelIsa isa : kKernelIsas) {
    // Scalar's feature is 0, so the test below would end the walk before it reached SSE2.
    if (isa == KernelIsa::kScalar) continue;
    if (!(cpuMask & kernelIsaFeature(isa))) break;
    top = isa;
  }
  return top;
}

uint32_t kernelMaskUpTo(KernelIsa isa) {
  uint32_t mask = 0;
  for (KernelIsa s : kKernelIsas) {
    if (s > isa) break;
    mask |= kernelIsaFeature(s);
  }
  return mask;
}

uint32_t capKernelMask(uint32_t cpuMask, KernelIsa top) {
  const KernelIsa reached = highestKernelIsa(cpuMask);
  // A processor with SSE2 and SSSE3 capped at kAvx2 reaches kSsse3, the lower of the two, and gets
  // those two bits.
  return kernelMaskUpTo(reached < top ? reached : top);
}

bool kernelMaskForLevel(int simdLevel, uint32_t& mask) {
  // Levels 3 and 4 imply SSE2 (the baseline of every processor they name).
  const uint32_t cpu = getCpuFeatureMask() | kCpuSse2;
  switch (simdLevel) {
    case 0: mask = 0; return true;
    case 3: mask = capKernelMask(cpu, KernelIsa::kSsse3); return true;
    case 4: mask = capKernelMask(cpu, KernelIsa::kAvx2); return true;
    default: return false;
  }
}

}  // namespace kelzi
