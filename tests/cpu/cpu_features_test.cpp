/*
 * Feeds made-up CPUID answers to the processor identification and checks the feature mask, vendor
 * and brand it derives, so the results don't depend on the machine running the test. A fake source
 * holds a register set per leaf and an XCR0 value, and identifyCpu reads them through the
 * CpuidSource interface. The last test alone uses the real processor and the process-wide
 * override.
 */
#include "cpu/cpu_features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace kelzi {
namespace {

// A processor described leaf by leaf; unknown leaves read as zero.
class FakeCpuid final : public CpuidSource {
 public:
  std::map<uint32_t, CpuidRegisters> leaves;
  // The default has the operating system saving both AVX and AVX-512 state, so tests that are not
  // about that support need only set OSXSAVE.
  uint64_t xcr0 = 0xE7;
  CpuidRegisters query(uint32_t leaf, uint32_t) const override {
    auto it = leaves.find(leaf);
    return it == leaves.end() ? CpuidRegisters{} : it->second;
  }
  uint64_t extendedControlRegister() const override { return xcr0; }

  void setVendor(const char* v, uint32_t highest) {
    CpuidRegisters r;
    r.eax = highest;
    // Leaf 0 returns the vendor text in the order EBX, EDX, ECX, not in register-name order.
    std::memcpy(&r.ebx, v, 4);
    std::memcpy(&r.edx, v + 4, 4);
    std::memcpy(&r.ecx, v + 8, 4);
    leaves[0] = r;
  }
};

constexpr uint32_t kOsxsave = 1u << 27;

uint32_t maskOf(const FakeCpuid& f) {
  CpuInfo info;
  identifyCpu(f, info);
  return info.featureMask;
}

TEST(CpuFeatures, BitsFollowTheirRegisters) {
  FakeCpuid f;
  f.setVendor("GenuineIntel", 7);
  f.leaves[1].edx = (1u << 23) | (1u << 25) | (1u << 26);
  f.leaves[1].ecx = 1u | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 28) | (1u << 29) | kOsxsave;
  f.leaves[7].ebx = (1u << 5) | (1u << 16) | (1u << 26) | (1u << 27) | (1u << 28);
  f.leaves[0x80000000u].eax = 0x80000001u;
  f.leaves[0x80000001u].ecx = 1u << 6;  // SSE4a is an AMD bit only
  // 0x7FBF is bits 0 to 14 without bit 6, one for each of the fourteen feature bits set above;
  // OSXSAVE adds none of its own. The missing bit 6 is SSE4a, and 0x10000000 is the Intel vendor
  // bit.
  EXPECT_EQ(maskOf(f), 0x10007FBFu);
}

TEST(CpuFeatures, AmdGetsSse4aAndItsVendorBit) {
  FakeCpuid f;
  f.setVendor("AuthenticAMD", 1);
  f.leaves[0x80000000u].eax = 0x80000001u;
  f.leaves[0x80000001u].ecx = 1u << 6;
  EXPECT_EQ(maskOf(f), 0x20000040u);
}

TEST(CpuFeatures, Leaf7IgnoredBelowItsLeafAndUnknownVendorHasNoVendorBit) {
  FakeCpuid f;
  // The highest leaf is 5, so leaf 7 must be ignored although the fake would answer with every bit
  // set.
  f.setVendor("SomeOtherCPU", 5);
  f.leaves[1].ecx = kOsxsave;
  f.leaves[7].ebx = 0xFFFFFFFFu;
  EXPECT_EQ(maskOf(f), 0u);
}

TEST(CpuFeatures, AvxNeedsOperatingSystemSupport) {
  FakeCpuid f;
  f.setVendor("GenuineIntel", 7);
  f.leaves[1].ecx = (1u << 28) | (1u << 29);
  f.leaves[7].ebx = (1u << 5) | (1u << 16);
  EXPECT_EQ(maskOf(f), kCpuIntel) << "no OSXSAVE";
  f.leaves[1].ecx |= kOsxsave;
  // F16C is held back together with AVX, because it works on the same registers.
  f.xcr0 = 0x3;  // SSE state only
  EXPECT_EQ(maskOf(f), kCpuIntel);
  f.xcr0 = 0x7;  // AVX state, no AVX-512 state
  EXPECT_EQ(maskOf(f), kCpuIntel | kCpuAvx | kCpuF16c | kCpuAvx2);
  f.xcr0 = 0xE7;
  EXPECT_EQ(maskOf(f), kCpuIntel | kCpuAvx | kCpuF16c | kCpuAvx2 | kCpuAvx512F);
}

TEST(CpuFeatures, VendorAndBrandText) {
  FakeCpuid f;
  f.setVendor("GenuineIntel", 1);
  f.leaves[0x80000000u].eax = 0x80000004u;
  // 48 characters plus the terminator, zero-filled after the text; each of the three brand leaves
  // carries 16 of them, and the padding must not appear in the result.
  const char brand[49] = "Test Processor @ 1.00GHz";
  for (uint32_t i = 0; i < 3; ++i) {
    CpuidRegisters r;
    std::memcpy(&r, brand + 16 * i, 16);
    f.leaves[0x80000002u + i] = r;
  }
  CpuInfo info;
  identifyCpu(f, info);
  EXPECT_EQ(info.vendor, "GenuineIntel");
  EXPECT_EQ(info.brand, "Test Processor @ 1.00GHz");
  EXPECT_TRUE(info.isIntel);
  // A second identification appends the leaves again and keeps the mask.
  const uint32_t mask = info.featureMask;
  identifyCpu(f, info);
  // The highest basic leaf is 1, so each run records leaves 0 and 1, and two runs make four
  // entries.
  EXPECT_EQ(info.leaves.size(), 4u);
  EXPECT_EQ(info.featureMask, mask);
}

TEST(CpuFeatures, SimdLevelRule) {
  // SSE4.1 or SSE4.2 gives 4, otherwise SSE3 or SSSE3 gives 3. SSE2 or AVX alone stays at 0.
  struct Case { uint32_t mask; int level; } cases[] = {
      {0, 0}, {kCpuSse2, 0}, {kCpuSse3, 3}, {kCpuSsse3, 3}, {kCpuSse3 | kCpuSsse3, 3},
      {kCpuSse41, 4}, {kCpuSse42, 4}, {kCpuSse3 | kCpuSse41, 4}, {kCpuAvx, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(simdLevel(c.mask), c.level) << std::hex << c.mask;
}

TEST(CpuFeatures, OverrideReplacesTheMaskUntilCleared) {
  initCpuFeatures();
  const uint32_t real = getCpuFeatureMask();
  EXPECT_TRUE(real & kCpuSse2) << "every x86-64 processor has SSE2";
  setCpuFeatureOverride(kCpuSse2);
  EXPECT_EQ(getCpuFeatureMask(), kCpuSse2);
  // The override is shared by the whole process, so leaving it set would change the mask that
  // later tests see.
  clearCpuFeatureOverride();
  EXPECT_EQ(getCpuFeatureMask(), real);
}

}  // namespace
}  // namespace kelzi
