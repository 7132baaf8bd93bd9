#include "encoder/field_order_decision.h"

#include <cstddef>
#include <cstring>

namespace kelzi {

namespace {

constexpr size_t kMacroblockSamples = 8 * 64;

// |a - b| in 16-bit arithmetic.
inline uint16_t difference16(int16_t a, int16_t b) {
  const uint16_t d = static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
  return (d & 0x8000) ? static_cast<uint16_t>(0u - d) : d;
}

bool prefersFieldOrder(const int16_t* mb) {
  uint32_t s1 = 0, s2 = 0;
  for (unsigned column = 0; column < 4; ++column) {
    uint16_t c1 = 0, c2 = 0;  // each column's sums wrap at 16 bits
    for (unsigned b = 0; b < 4; ++b) {
      const int16_t* block = mb + 64 * b + column;
      for (unsigned r = 0; r < 6; ++r) {
        c1 = static_cast<uint16_t>(c1 + difference16(block[8 * r], block[8 * (r + 1)]));
        c2 = static_cast<uint16_t>(c2 + difference16(block[8 * r], block[8 * (r + 2)]));
      }
    }
    s1 += c1;
    s2 += c2;
  }
  return uint64_t{11} * s2 < uint64_t{10} * s1;
}

}  // namespace

void fieldReorderMacroblocks(int16_t* samples, uint32_t macroblocks, uint8_t* fieldFlags) {
  static constexpr unsigned kColumns[4][2] = {{0, 2}, {1, 3}, {4, 5}, {6, 7}};
  int16_t column[16][8];
  for (uint32_t m = 0; m < macroblocks; ++m) {
    int16_t* mb = samples + m * kMacroblockSamples;
    const bool field = prefersFieldOrder(mb);
    fieldFlags[m] = field ? 1 : 0;
    if (!field) continue;
    for (const auto& c : kColumns) {
      int16_t* upper = mb + 64 * c[0];
      int16_t* lower = mb + 64 * c[1];
      std::memcpy(column[0], upper, 64 * sizeof(int16_t));
      std::memcpy(column[8], lower, 64 * sizeof(int16_t));
      // Upper block: lines 0, 2, ..., 14; lower block: lines 1, 3, ..., 15.
      for (unsigned i = 0; i < 8; ++i) {
        std::memcpy(upper + 8 * i, column[2 * i], 8 * sizeof(int16_t));
        std::memcpy(lower + 8 * i, column[2 * i + 1], 8 * sizeof(int16_t));
      }
    }
  }
}

}  // namespace kelzi
