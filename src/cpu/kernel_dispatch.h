// The one way kernels are chosen. Every area of pixel and coefficient work
// (forward and inverse transforms, reader and writer line kernels, the
// resampler, the encoder's measurements) keeps one plain struct of function
// pointers in its kernel room. The area's fill function first sets every entry
// to the scalar form, then overwrites entries in rising order of instruction
// set and stops at the first set the feature mask lacks:
//
//   Table t; <scalar forms>;
//   const KernelIsa top = highestKernelIsa(mask);
//   if (top < KernelIsa::kSse2) return t;   <SSE2 forms>;
//   if (top < KernelIsa::kSsse3) return t;  <SSSE3 forms>; ...
//
// Callers call through a table; none tests a feature bit. A table is chosen
// at configuration and kept, never looked up per row. Tests and the kernel
// checker ask for the table of any mask, so every form can be run on any
// machine that has it.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu_features.h"

namespace kelzi {

// The instruction sets kernels are written for, in rising order; a set is
// used only when the processor has it and every set below it.
enum class KernelIsa : uint8_t { kScalar, kSse2, kSsse3, kSse41, kAvx2 };
inline constexpr int kKernelIsaCount = 5;

inline constexpr std::array<KernelIsa, kKernelIsaCount> kKernelIsas = {
    KernelIsa::kScalar, KernelIsa::kSse2, KernelIsa::kSsse3, KernelIsa::kSse41, KernelIsa::kAvx2};

// "scalar", "sse2", "ssse3", "sse41", "avx2".
const char* kernelIsaName(KernelIsa isa);

// The feature bit an instruction set needs (0 for scalar).
uint32_t kernelIsaFeature(KernelIsa isa);

// The highest set reached walking up from SSE2, stopping at the first set the
// mask lacks.
KernelIsa highestKernelIsa(uint32_t cpuMask);

// The mask holding exactly the sets up to and including `isa`: the mask whose
// table runs the forms of `isa` and below.
uint32_t kernelMaskUpTo(KernelIsa isa);

// The mask of the sets of `cpuMask` up to `top` at most.
uint32_t capKernelMask(uint32_t cpuMask, KernelIsa top);

// How a factory's SIMD level (0, 3 or 4, as simdLevel() reports it) maps onto
// a kernel mask: level 0 the scalar forms; level 3 the SSE2 forms and the
// processor's SSSE3 forms; level 4 the SSE2 forms and every form the processor
// has. Returns false for any other level.
bool kernelMaskForLevel(int simdLevel, uint32_t& mask);

// The set an entry's form belongs to: the lowest set whose table holds the same
// function as `tables[top]`, where `tables` are an area's tables indexed by
// KernelIsa (as KernelTables holds them).
template <class Table, class Entry>
KernelIsa kernelFormOf(const std::array<Table, kKernelIsaCount>& tables, KernelIsa top, Entry Table::*entry) {
  const auto chosen = tables[static_cast<int>(top)].*entry;
  for (KernelIsa isa : kKernelIsas) {
    if (tables[static_cast<int>(isa)].*entry == chosen) return isa;
  }
  return top;
}

// An area's tables for every set, built once on first use. `fill` is the
// area's xxxKernelsFor(mask). forMask() is then a lookup: the table of a mask
// is the table of its highest set.
template <class Table, Table (*fill)(uint32_t)>
struct KernelTables {
  static const std::array<Table, kKernelIsaCount>& all() {
    static const std::array<Table, kKernelIsaCount> tables = [] {
      std::array<Table, kKernelIsaCount> t{};
      for (KernelIsa isa : kKernelIsas) t[static_cast<int>(isa)] = fill(kernelMaskUpTo(isa));
      return t;
    }();
    return tables;
  }
  static const Table& forMask(uint32_t cpuMask) { return all()[static_cast<int>(highestKernelIsa(cpuMask))]; }
  // The table of this processor (or of the test override of its mask).
  static const Table& current() { return forMask(getCpuFeatureMask()); }
  // The set the chosen form of `entry` belongs to for a mask.
  template <class Entry>
  static KernelIsa formOf(uint32_t cpuMask, Entry Table::*entry) {
    return kernelFormOf(all(), highestKernelIsa(cpuMask), entry);
  }
};

}  // namespace kelzi
