#include "cpu/kernel_dispatch.h"

#include <gtest/gtest.h>

namespace kelzi {
namespace {

TEST(KernelDispatch, HighestSetStopsAtTheFirstMissingSet) {
  struct Case { uint32_t mask; KernelIsa top; };
  const Case cases[] = {
      {0, KernelIsa::kScalar},
      {kCpuSse | kCpuSse3, KernelIsa::kScalar},  // no SSE2: nothing above it counts
      {kCpuSse2, KernelIsa::kSse2},
      {kCpuSse2 | kCpuSse41 | kCpuAvx2, KernelIsa::kSse2},  // no SSSE3
      {kCpuSse2 | kCpuSsse3 | kCpuSse42, KernelIsa::kSsse3},  // SSE4.2 without SSE4.1
      {kCpuSse2 | kCpuSsse3 | kCpuSse41, KernelIsa::kSse41},
      {kCpuSse2 | kCpuSsse3 | kCpuSse41 | kCpuAvx2, KernelIsa::kAvx2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(highestKernelIsa(c.mask), c.top) << std::hex << c.mask;
    EXPECT_EQ(highestKernelIsa(kernelMaskUpTo(c.top)), c.top) << kernelIsaName(c.top);
  }
  EXPECT_EQ(capKernelMask(kCpuSse2 | kCpuSsse3 | kCpuSse41, KernelIsa::kSsse3), kernelMaskUpTo(KernelIsa::kSsse3));
  EXPECT_EQ(capKernelMask(kCpuSse2, KernelIsa::kAvx2), kernelMaskUpTo(KernelIsa::kSse2));
}

TEST(KernelDispatch, FactoryLevelsMapOntoMasks) {
  // Level 3 stops below SSE4.1, level 4 takes every set; both imply SSE2, and
  // level 0 is the scalar forms whatever the processor has.
  setCpuFeatureOverride(kCpuSse2 | kCpuSse3 | kCpuSsse3 | kCpuSse41 | kCpuAvx2);
  uint32_t mask = 1;
  ASSERT_TRUE(kernelMaskForLevel(0, mask));
  EXPECT_EQ(mask, 0u);
  ASSERT_TRUE(kernelMaskForLevel(3, mask));
  EXPECT_EQ(highestKernelIsa(mask), KernelIsa::kSsse3);
  ASSERT_TRUE(kernelMaskForLevel(4, mask));
  EXPECT_EQ(highestKernelIsa(mask), KernelIsa::kAvx2);
  setCpuFeatureOverride(0);
  ASSERT_TRUE(kernelMaskForLevel(4, mask));
  EXPECT_EQ(highestKernelIsa(mask), KernelIsa::kSse2);
  clearCpuFeatureOverride();
  for (int level : {-1, 1, 2, 5}) EXPECT_FALSE(kernelMaskForLevel(level, mask)) << level;
}

}  // namespace
}  // namespace kelzi
