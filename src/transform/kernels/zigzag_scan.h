// The zigzag scan of an 8x8 coefficient block: position k of the scan holds the
// coefficient of vertical frequency v and horizontal frequency u with
// kZigzagScan[k] = 8*v + u. Position 0 is the DC, 1 is (0,1), 2 is (1,0).
#pragma once

#include <array>
#include <cstdint>

namespace kelzi {

namespace detail {
constexpr std::array<uint8_t, 64> buildZigzagScan() {
  std::array<uint8_t, 64> scan{};
  int k = 0;
  for (int d = 0; d < 15; ++d) {
    // Odd anti-diagonals run with v increasing, even ones with v decreasing.
    const int vLow = d < 8 ? 0 : d - 7;
    const int vHigh = d < 8 ? d : 7;
    for (int i = 0; i <= vHigh - vLow; ++i) {
      const int v = (d & 1) ? vLow + i : vHigh - i;
      scan[k++] = static_cast<uint8_t>(8 * v + (d - v));
    }
  }
  return scan;
}
}  // namespace detail

inline constexpr std::array<uint8_t, 64> kZigzagScan = detail::buildZigzagScan();

}  // namespace kelzi
