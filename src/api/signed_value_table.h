// Expansion of coded DC differences: a size class s (0 to 13) with s raw bits r
// stands for one signed value, found at index (2^s - 1) + r.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelzi {

constexpr size_t kSignedValueCount = 16383;
constexpr unsigned kSignedValueClasses = 14;

// Class s occupies indices 2^s - 1 to 2^(s+1) - 2 in ascending order: first the
// negative values -(2^s - 1) .. -2^(s-1), then the positive 2^(s-1) .. 2^s - 1.
constexpr std::array<int16_t, kSignedValueCount> buildSignedValueTable() {
  std::array<int16_t, kSignedValueCount> table{};
  table[0] = 0;
  for (unsigned s = 1; s < kSignedValueClasses; ++s) {
    const int32_t span = int32_t{1} << s;
    for (int32_t r = 0; r < span; ++r) {
      const int32_t value = r >= span / 2 ? r : r - span + 1;
      table[static_cast<size_t>(span - 1 + r)] = static_cast<int16_t>(value);
    }
  }
  return table;
}

// The table is built by the compiler, so it is valid before the library is
// initialised and never written at run time.
inline constexpr std::array<int16_t, kSignedValueCount> SignedValueTable = buildSignedValueTable();

inline int16_t signedValue(unsigned sizeClass, uint32_t rawBits) {
  return SignedValueTable[((size_t{1} << sizeClass) - 1) + rawBits];
}

}  // namespace kelzi
