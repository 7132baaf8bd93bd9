// Random and extreme 8x8 blocks of signed 16-bit values for transform tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace kelzi::test {

// `count` blocks of 64 values uniformly drawn from [lo, hi].
std::vector<int16_t> randomBlocks(size_t count, int lo, int hi, uint32_t seed);

// Blocks that stress wrap and saturation for values in [lo, hi]: all lo, all
// hi, alternating lo/hi by sample and by row, a checkerboard, lo/hi at single
// positions, and a few sparse blocks whose non-zero values sit at the bounds.
std::vector<int16_t> extremeBlocks(int lo, int hi);

}  // namespace kelzi::test
