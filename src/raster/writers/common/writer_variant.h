// The variants every second-generation writer family comes in, chosen by its
// factories from (simdLevel, clampFlag).
#pragma once

#include <cstdint>
#include <new>

#include "raster/kernels/writer_kernel_table.h"

namespace kelzi {

enum class WriterVariant : uint8_t {
  ClampedSse2,   // clampFlag set, any simdLevel but 4 (SSE2 or the scalar twins)
  ClampedSse41,  // clampFlag set, simdLevel 4 (same results as ClampedSse2)
  Unclamped,     // clampFlag clear, any simdLevel
};

// Every family's clamped variant exists at every SIMD level, so a processor
// without SSE3 still gets a writer for the default (limited) output range:
// unclamped without clampFlag; else the unsigned-minimum form at level 4 and the
// saturating SSE2 form (scalar twins below SSE2) at any other (same results).
constexpr WriterVariant anyLevelWriterVariant(uint32_t simdLevel, bool clampFlag) {
  if (!clampFlag) return WriterVariant::Unclamped;
  return simdLevel == 4 ? WriterVariant::ClampedSse41 : WriterVariant::ClampedSse2;
}

constexpr bool isClamped(WriterVariant v) { return v != WriterVariant::Unclamped; }

// The writer kernel table a variant binds when it is made: ClampedSse2 at most
// the SSSE3 forms (its saturating SSE2 clamps); ClampedSse41 and Unclamped
// every form of the processor, AVX2 included (an unclamped writer runs no
// clamp, so the SSE4.1 clamp forms change nothing for it).
inline const WriterKernels& writerKernelsOf(WriterVariant v) {
  const uint32_t mask = getCpuFeatureMask();
  return WriterKernelTables::forMask(v == WriterVariant::ClampedSse2 ? capKernelMask(mask, KernelIsa::kSsse3) : mask);
}

// A new Writer(variant, args...) by the rule above, or null when memory runs
// out.
template <class Writer, class... Args>
Writer* makeVariantWriter(uint32_t simdLevel, bool clampFlag, Args... args) {
  return new (std::nothrow) Writer(anyLevelWriterVariant(simdLevel, clampFlag), args...);
}

}  // namespace kelzi
