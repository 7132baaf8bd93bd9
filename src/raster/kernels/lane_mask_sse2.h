// Word-selection masks for gathering interleaved pixels in 16-byte vectors.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace kelzi {

// Eight 16-bit lanes; lane i (lane 0 the least significant) is 0xFFFF when
// argument i is non-zero, else 0.
inline __m128i makeLaneMask8x16(int32_t f0, int32_t f1, int32_t f2, int32_t f3, int32_t f4,
                                int32_t f5, int32_t f6, int32_t f7) {
  auto lane = [](int32_t f) { return static_cast<short>(f != 0 ? -1 : 0); };
  return _mm_set_epi16(lane(f7), lane(f6), lane(f5), lane(f4), lane(f3), lane(f2), lane(f1),
                       lane(f0));
}

}  // namespace kelzi
