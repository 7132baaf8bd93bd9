// Saturating 64-bit arithmetic for buffer sizes built from caller values: a
// result that would pass 2^62 stays there, far above any 32-bit size, so a
// caller-chosen width, pitch or gap can never wrap a size into a small one.
#pragma once

#include <cstdint>

namespace kelzi {

constexpr uint64_t kSizeCeiling = uint64_t{1} << 62;

inline uint64_t mulCapped(uint64_t a, uint64_t b) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product) || product > kSizeCeiling) return kSizeCeiling;
  return product;
}

inline uint64_t addCapped(uint64_t a, uint64_t b) {
  if (a >= kSizeCeiling || b >= kSizeCeiling || a + b > kSizeCeiling) return kSizeCeiling;
  return a + b;
}

}  // namespace kelzi
