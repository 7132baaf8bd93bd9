/*
 * Reads the processor's CPUID leaves, derives a feature mask from them and serves that mask to the
 * rest of the program. initCpuFeatures runs identifyCpu on the hardware source and stores the
 * result in one process-wide record. getCpuFeatureMask returns the mask from that record unless an
 * override is active. Identification works only through the CpuidSource interface, so another
 * source can stand in for the real processor.
 */
#include "cpu/cpu_features.h"

#include <atomic>
#include <cpuid.h>
#include <cstring>

namespace kelzi {
namespace {

class HardwareCpuid final : public CpuidSource {
 public:
  CpuidRegisters query(uint32_t leaf, uint32_t subleaf) const override {
    CpuidRegisters r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }
  uint64_t extendedControlRegister() const override {
    CpuidRegisters r = query(1, 0);
    if (!(r.ecx & (1u << 27))) return 0;  // no OSXSAVE: XGETBV would fault
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (uint64_t{hi} << 32) | lo;
  }
};

// Plain data without a lock: initCpuFeatures must finish before other threads read it. Only the
// override below is atomic.
CpuInfo g_cpuInfo;
std::atomic<uint32_t> g_override{0};
std::atomic<bool> g_overridden{false};

// Joins the registers' bytes in memory order, lowest byte first on x86, and stops at the first
// zero byte, which drops the padding after a short brand string.
std::string registersText(std::initializer_list<uint32_t> words) {
  std::string text;
  for (uint32_t w : words) {
    char c[4];
    std::memcpy(c, &w, 4);
    for (char ch : c) {
      if (ch == '\0') return text;
      text.push_back(ch);
    }
  }
  return text;
}

bool bit(uint32_t word, int n) { return (word >> n) & 1u; }

}  // namespace

const CpuidSource& hardwareCpuid() {
  static const HardwareCpuid source;
  return source;
}

void identifyCpu(const CpuidSource& source, CpuInfo& info) {
  info.highestLeaf = 0;
  info.highestExtendedLeaf = 0;
  info.isIntel = info.isAmd = false;
  info.leaf1Ecx = info.leaf1Edx = info.leaf7Ebx = info.leaf7Ecx = 0;
  info.ext1Ecx = info.ext1Edx = 0;

  const CpuidRegisters leaf0 = source.query(0, 0);
  info.highestLeaf = leaf0.eax;
  // Leaves are appended, so this run's leaf n sits at firstLeaf + n even if the vector already
  // held entries.
  const size_t firstLeaf = info.leaves.size();
  for (uint32_t i = 0; i <= info.highestLeaf; ++i) {
    info.leaves.push_back(source.query(i, 0));
    // Without this break, i would wrap to 0 after the largest value and the loop would never end.
    if (i == 0xFFFFFFFFu) break;
  }
  const CpuidRegisters& v = info.leaves[firstLeaf];
  // CPUID spreads the vendor name over EBX, EDX, ECX in that order: "Genu", "ineI", "ntel".
  info.vendor = registersText({v.ebx, v.edx, v.ecx});
  info.isIntel = info.vendor == "GenuineIntel";
  info.isAmd = info.vendor == "AuthenticAMD";
  if (info.highestLeaf >= 1) {
    info.leaf1Ecx = info.leaves[firstLeaf + 1].ecx;
    info.leaf1Edx = info.leaves[firstLeaf + 1].edx;
  }
  if (info.highestLeaf >= 7) {
    info.leaf7Ebx = info.leaves[firstLeaf + 7].ebx;
    info.leaf7Ecx = info.leaves[firstLeaf + 7].ecx;
  }

  info.highestExtendedLeaf = source.query(0x80000000u, 0).eax;
  const size_t firstExt = info.extendedLeaves.size();
  // A result below 0x80000000 means there are no extended leaves, and the checks that follow then
  // skip every use of them.
  if (info.highestExtendedLeaf >= 0x80000000u) {
    for (uint32_t i = 0x80000000u; i <= info.highestExtendedLeaf; ++i) {
      info.extendedLeaves.push_back(source.query(i, 0));
      if (i == 0xFFFFFFFFu) break;
    }
  }
  if (info.highestExtendedLeaf >= 0x80000001u) {
    info.ext1Ecx = info.extendedLeaves[firstExt + 1].ecx;
    info.ext1Edx = info.extendedLeaves[firstExt + 1].edx;
  }
  if (info.highestExtendedLeaf >= 0x80000004u) {
    const CpuidRegisters& a = info.extendedLeaves[firstExt + 2];
    const CpuidRegisters& b = info.extendedLeaves[firstExt + 3];
    const CpuidRegisters& c = info.extendedLeaves[firstExt + 4];
    info.brand = registersText({a.eax, a.ebx, a.ecx, a.edx, b.eax, b.ebx, b.ecx, b.edx,
                                c.eax, c.ebx, c.ecx, c.edx});
  }

  // The AVX register state (XCR0 bits 1 and 2) and, for AVX-512, the opmask and
  // upper-register state (bits 5 to 7) must be enabled by the operating system.
  const bool osxsave = bit(info.leaf1Ecx, 27);
  // The source is asked only when OSXSAVE is set, so zero stands for no enabled state. An XCR0 of
  // 0x7 allows AVX but not AVX-512; 0xE7 allows both.
  const uint64_t xcr0 = osxsave ? source.extendedControlRegister() : 0;
  const bool avxState = (xcr0 & 0x6) == 0x6;
  const bool avx512State = avxState && (xcr0 & 0xE0) == 0xE0;

  uint32_t m = 0;
  if (bit(info.leaf1Edx, 23)) m |= kCpuMmx;
  if (bit(info.leaf1Edx, 25)) m |= kCpuSse;
  if (bit(info.leaf1Edx, 26)) m |= kCpuSse2;
  if (bit(info.leaf1Ecx, 0)) m |= kCpuSse3;
  if (bit(info.leaf1Ecx, 19)) m |= kCpuSse41;
  if (bit(info.leaf1Ecx, 20)) m |= kCpuSse42;
  if (info.isAmd && bit(info.ext1Ecx, 6)) m |= kCpuSse4a;
  if (bit(info.leaf1Ecx, 9)) m |= kCpuSsse3;
  if (avxState && bit(info.leaf1Ecx, 28)) m |= kCpuAvx;
  if (avxState && bit(info.leaf7Ebx, 5)) m |= kCpuAvx2;
  if (avxState && bit(info.leaf1Ecx, 29)) m |= kCpuF16c;
  if (avx512State && bit(info.leaf7Ebx, 28)) m |= kCpuAvx512Cd;
  if (avx512State && bit(info.leaf7Ebx, 27)) m |= kCpuAvx512Er;
  if (avx512State && bit(info.leaf7Ebx, 16)) m |= kCpuAvx512F;
  if (avx512State && bit(info.leaf7Ebx, 26)) m |= kCpuAvx512Pf;
  if (info.isIntel) m |= kCpuIntel;
  if (info.isAmd) m |= kCpuAmd;
  // Bits already present in info.featureMask survive, because the new ones are merged in rather
  // than assigned.
  info.featureMask |= m;
}

void initCpuFeatures() { identifyCpu(hardwareCpuid(), g_cpuInfo); }

uint32_t getCpuFeatureMask() {
  // The acquire load pairs with the release store in setCpuFeatureOverride: a thread that sees the
  // flag set also sees the mask stored before it. A separate flag is needed because 0 is a valid
  // override.
  if (g_overridden.load(std::memory_order_acquire)) return g_override.load(std::memory_order_relaxed);
  return g_cpuInfo.featureMask;
}

const CpuInfo& getCpuInfo() { return g_cpuInfo; }

// The higher level is tested first, since a mask usually holds the older bits too: 0x98 gives 4,
// 0x88 gives 3, and SSE2 alone gives 0.
int simdLevel(uint32_t mask) {
  if (mask & (kCpuSse41 | kCpuSse42)) return 4;
  if (mask & (kCpuSse3 | kCpuSsse3)) return 3;
  return 0;
}

void setCpuFeatureOverride(uint32_t mask) {
  // The mask must be stored before the flag; in the other order a reader could see the flag and
  // still load the old mask.
  g_override.store(mask, std::memory_order_relaxed);
  g_overridden.store(true, std::memory_order_release);
}

void clearCpuFeatureOverride() { g_overridden.store(false, std::memory_order_release); }

}  // namespace kelzi
