// Where the decoder stores each dequantised coefficient for the inverse
// transform stages: the coefficient of vertical frequency v and horizontal
// frequency u goes to element 8 * rev3(u) + rev3(v) of its block (transposed,
// both indices bit-reversed), the input order of the stages' butterflies.
#pragma once

#include <array>
#include <cstdint>

#include "transform/kernels/zigzag_scan.h"

namespace kelzi {

constexpr int rev3(int n) { return ((n & 1) << 2) | (n & 2) | ((n >> 2) & 1); }

constexpr int coefficientElement(int v, int u) { return 8 * rev3(u) + rev3(v); }

namespace detail {
constexpr std::array<uint8_t, 65> buildCoefficientScan() {
  std::array<uint8_t, 65> scan{};
  for (int k = 0; k < 64; ++k) scan[k] = static_cast<uint8_t>(coefficientElement(kZigzagScan[k] / 8, kZigzagScan[k] % 8));
  scan[64] = 63;  // a guard entry for a row decoder that looks one position ahead
  return scan;
}
}  // namespace detail

// Scan position k (zigzag order, as the encoder's forward transforms write
// their coefficients) -> element of the stage's input block.
inline constexpr std::array<uint8_t, 65> kCoefficientScan = detail::buildCoefficientScan();

}  // namespace kelzi
