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

// A configuration's dry run reads or writes one band of a scratch raster laid
// out like the caller's. A caller's pitch or field gap only places lines in the
// raster; backing it whole would cost what the caller's padding says. The dry
// run addresses its scratch raster with a stand-in: the value itself below
// atLeast + kStandInPeriod, else the value less whole periods, which lies in
// [atLeast, atLeast + kStandInPeriod). Every alignment up to the period and
// every comparison with a bound up to atLeast come out as for the caller's
// value, so the dry run takes the path a frame takes.
constexpr uint32_t kStandInPeriod = 4096;

constexpr uint32_t dryRunStandIn(uint32_t value, uint32_t atLeast) {
  if (value < uint64_t{atLeast} + kStandInPeriod) return value;
  return value - (value - atLeast) / kStandInPeriod * kStandInPeriod;
}

}  // namespace kelzi
