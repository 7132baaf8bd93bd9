// The synthetic picture of the whole-frame benchmarks: gradients, texture,
// edges and a little noise, in bytes or in 16-bit words with 10 significant
// bits. Public interface only, so that the programs built against the shared
// library use it too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelzi::bench {

inline std::vector<uint8_t> testPicture(size_t rasterBytes, size_t rowBytes, bool words) {
  std::vector<uint8_t> r(rasterBytes);
  const size_t pitch = rowBytes, step = words ? 2 : 1;
  uint32_t seed = 12345;
  for (size_t i = 0; i + step <= r.size(); i += step) {
    const size_t y = i / pitch, x = (i % pitch) / step;
    seed = seed * 1664525u + 1013904223u;
    double v = 0.3 + 0.3 * double(x) / double(pitch / step) + 0.15 * std::sin(double(x) * 0.21) * std::cos(double(y) * 0.13) +
               (((x / 97) + (y / 61)) % 2 ? 0.12 : 0.0) + (seed >> 24) / 6400.0;
    v = std::clamp(v, 0.0, 1.0);
    if (words) {
      const uint16_t w = static_cast<uint16_t>(uint16_t(64 + v * 876) << 6);
      r[i] = static_cast<uint8_t>(w);
      r[i + 1] = static_cast<uint8_t>(w >> 8);
    } else {
      r[i] = static_cast<uint8_t>(16 + v * 219);
    }
  }
  return r;
}

}  // namespace kelzi::bench
