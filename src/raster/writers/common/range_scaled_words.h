// Word rules of the writers of 4:4:4 macroblocks into range-scaled signed
// 16-bit samples: colour samples through a range-scaling rule, decoded alpha
// samples as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/kernels/range_scale.h"

namespace kelzi {

struct ScaledColourWords {
  RangeScaleKernel scaleWords;
  RangeScaleRule rule;
  void operator()(const uint16_t* src, uint16_t* dst, size_t n) const {
    scaleWords(src, reinterpret_cast<int16_t*>(dst), n, rule);
  }
};

// Decoded alpha samples are stored as they are.
struct RawAlphaWords {
  void operator()(const uint16_t* src, uint16_t* dst, size_t n) const { std::memcpy(dst, src, 2 * n); }
};

}  // namespace kelzi
