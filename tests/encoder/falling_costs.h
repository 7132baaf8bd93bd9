// Bit-cost tables for the quantiser search tests: 16 costs a macroblock,
// falling with the index, as real macroblocks do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kelzi::test {

inline std::vector<uint16_t> fallingCosts(unsigned count, std::mt19937& rng) {
  std::vector<uint16_t> cost(size_t{count} * 16);
  for (unsigned m = 0; m < count; ++m) {
    uint32_t c = 2000 + rng() % 6000;
    for (unsigned q = 0; q < 16; ++q) {
      cost[m * 16 + q] = static_cast<uint16_t>(c);
      c = c * (50 + rng() % 30) / 100 + 20;
    }
  }
  return cost;
}

}  // namespace kelzi::test
