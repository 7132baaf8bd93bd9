// Which implementation of a kernel an object runs, and how a factory's SIMD
// level maps onto one.
#pragma once

#include <cstdint>

namespace kelzi {

enum class KernelIsa : uint8_t { kScalar, kSse2, kSse41 };

const char* kernelIsaName(KernelIsa isa);

// The kernel a factory installs for a SIMD level (0, 3 or 4, as simdLevel()
// reports it): level 0 gets the scalar twin, level 3 the SSE2 kernel, level 4
// the SSE4.1 kernel when `hasSse41Kernel` and the processor reports SSE4.1,
// else the SSE2 kernel. Returns false for any other level.
bool kernelIsaForLevel(int simdLevel, bool hasSse41Kernel, KernelIsa& isa);

}  // namespace kelzi
