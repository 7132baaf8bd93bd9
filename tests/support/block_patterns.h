// Random and extreme 8x8 blocks of signed 16-bit values for transform tests and
// benchmarks (header-only, so the benchmarks can use it without the test library).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace kelzi::test {

// `count` blocks of 64 values uniformly drawn from [lo, hi].
inline std::vector<int16_t> randomBlocks(size_t count, int lo, int hi, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dist(lo, hi);
  std::vector<int16_t> out(count * 64);
  for (auto& v : out) v = static_cast<int16_t>(dist(rng));
  return out;
}

// Blocks that stress wrap and saturation for values in [lo, hi]: all lo, all
// hi, alternating lo/hi by sample and by row, a checkerboard, lo/hi at single
// positions, and a few sparse blocks whose non-zero values sit at the bounds.
inline std::vector<int16_t> extremeBlocks(int lo, int hi) {
  std::vector<int16_t> out;
  auto add = [&](auto valueAt) {
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<int16_t>(valueAt(i)));
  };
  add([&](int) { return lo; });
  add([&](int) { return hi; });
  add([&](int i) { return (i & 1) ? hi : lo; });
  add([&](int i) { return ((i >> 3) & 1) ? hi : lo; });
  add([&](int i) { return (((i >> 3) ^ i) & 1) ? hi : lo; });
  add([&](int i) { return (i < 32) ? hi : lo; });
  add([&](int i) { return ((i & 7) < 4) ? lo : hi; });
  for (int pos : {0, 1, 8, 9, 27, 36, 63}) {
    add([&](int i) { return i == pos ? hi : 0; });
    add([&](int i) { return i == pos ? lo : 0; });
  }
  std::mt19937 rng(7);
  for (int b = 0; b < 64; ++b) {
    add([&](int) {
      const uint32_t r = rng() % 4;
      return r == 0 ? lo : (r == 1 ? hi : 0);
    });
  }
  return out;
}

}  // namespace kelzi::test
