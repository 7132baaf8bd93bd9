// The variants every second-generation writer family comes in, chosen by its
// factories from (simdLevel, clampFlag).
#pragma once

#include <cstdint>
#include <new>

namespace kelzi {

enum class WriterVariant : uint8_t {
  ClampedSse2,   // clampFlag set, simdLevel 3
  ClampedSse41,  // clampFlag set, simdLevel 4 (same results as ClampedSse2)
  Unclamped,     // clampFlag clear, any simdLevel
};

// The usual rule: unclamped at any level; clamped only at levels 3 and 4.
// False (no object) for clampFlag with any other level.
constexpr bool chooseWriterVariant(uint32_t simdLevel, bool clampFlag, WriterVariant& variant) {
  if (!clampFlag) {
    variant = WriterVariant::Unclamped;
    return true;
  }
  if (simdLevel == 3) {
    variant = WriterVariant::ClampedSse2;
    return true;
  }
  if (simdLevel == 4) {
    variant = WriterVariant::ClampedSse41;
    return true;
  }
  return false;
}

// The rule of the families whose clamped variant exists at every SIMD level:
// unclamped without clampFlag; else the unsigned-minimum form at level 4 and the
// saturating SSE2 form at any other (the results are the same).
constexpr WriterVariant anyLevelWriterVariant(uint32_t simdLevel, bool clampFlag) {
  if (!clampFlag) return WriterVariant::Unclamped;
  return simdLevel == 4 ? WriterVariant::ClampedSse41 : WriterVariant::ClampedSse2;
}

constexpr bool isClamped(WriterVariant v) { return v != WriterVariant::Unclamped; }

// A new Writer(variant, args...) by the usual rule, or null when it gives no
// object (nothing is allocated then) or memory runs out.
template <class Writer, class... Args>
Writer* makeVariantWriter(uint32_t simdLevel, bool clampFlag, Args... args) {
  WriterVariant variant = WriterVariant::Unclamped;
  if (!chooseWriterVariant(simdLevel, clampFlag, variant)) return nullptr;
  return new (std::nothrow) Writer(variant, args...);
}

}  // namespace kelzi
