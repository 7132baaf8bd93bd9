// Processor identification and the feature mask that chooses SIMD code paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelzi {

// Bits of the feature mask. Every set-up path reads the mask through
// getCpuFeatureMask() and dispatches on the exact bits its code uses.
enum CpuFeature : uint32_t {
  kCpuMmx = 0x1,
  kCpuSse = 0x2,
  kCpuSse2 = 0x4,
  kCpuSse3 = 0x8,
  kCpuSse41 = 0x10,
  kCpuSse42 = 0x20,
  kCpuSse4a = 0x40,
  kCpuSsse3 = 0x80,
  kCpuAvx = 0x100,
  kCpuAvx2 = 0x200,
  kCpuF16c = 0x400,
  kCpuAvx512Cd = 0x800,
  kCpuAvx512Er = 0x1000,
  kCpuAvx512F = 0x2000,
  kCpuAvx512Pf = 0x4000,
  kCpuIntel = 0x10000000,
  kCpuAmd = 0x20000000,
};

// Raw results of one CPUID leaf.
struct CpuidRegisters {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// What the processor reported. Filled once by initCpuFeatures(), read-only after.
struct CpuInfo {
  uint32_t highestLeaf = 0;
  uint32_t highestExtendedLeaf = 0;
  std::string vendor;
  std::string brand;
  bool isIntel = false;
  bool isAmd = false;
  uint32_t leaf1Ecx = 0, leaf1Edx = 0;
  uint32_t leaf7Ebx = 0, leaf7Ecx = 0;
  uint32_t ext1Ecx = 0, ext1Edx = 0;
  std::vector<CpuidRegisters> leaves;
  std::vector<CpuidRegisters> extendedLeaves;
  uint32_t featureMask = 0;
};

// The source of CPUID results and of the operating system's register-state word
// (XCR0). The real one executes the instructions; tests inject their own.
class CpuidSource {
 public:
  virtual ~CpuidSource() = default;
  virtual CpuidRegisters query(uint32_t leaf, uint32_t subleaf) const = 0;
  // XCR0 when the processor reports OSXSAVE; 0 otherwise.
  virtual uint64_t extendedControlRegister() const = 0;
};

const CpuidSource& hardwareCpuid();

// Fills `info` from `source` and ORs the feature bits into info.featureMask.
// The AVX-family bits are set only when the operating system saves the
// registers they use, so no AVX path can run where it would fault.
void identifyCpu(const CpuidSource& source, CpuInfo& info);

// Identifies the processor of this machine into the process-wide CpuInfo.
void initCpuFeatures();

// The process-wide mask; 0 before initCpuFeatures() has run.
uint32_t getCpuFeatureMask();

const CpuInfo& getCpuInfo();

// SIMD level of a mask: 4 with SSE4.1 or SSE4.2, 3 with SSE3 or SSSE3, else 0.
int simdLevel(uint32_t mask);

// Test hook (not exported from the shared library): replaces the mask that
// getCpuFeatureMask() returns, so portable paths can be exercised on any
// machine. clearCpuFeatureOverride() returns to the identified mask.
void setCpuFeatureOverride(uint32_t mask);
void clearCpuFeatureOverride();

}  // namespace kelzi
