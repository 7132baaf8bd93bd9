// Sample limits and line outputs shared by the encoder-side reader kernels.
//
// A reader kernel turns one span of a raster line into separate component lines
// of signed 16-bit samples at the coded bit depth: each code is raised to its
// lower limit, lowered to its upper limit, then the level shift is subtracted.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kelzi {

struct SampleLimits {
  int16_t lumaMin = 0;
  int16_t lumaMax = 255;
  int16_t chromaMin = 0;
  int16_t chromaMax = 255;
  int16_t levelShift = 128;  // 0 keeps the samples unsigned
};

// Destination lines of a kernel. For 4:2:2 kernels `c1`/`c2` are Cb/Cr at half
// width; for 4:4:4 kernels they are the second and third components at full
// width. `alpha` may be null where the kernel has no alpha channel.
struct LineOutput {
  int16_t* luma = nullptr;
  int16_t* c1 = nullptr;
  int16_t* c2 = nullptr;
  int16_t* alpha = nullptr;
};

inline int16_t limitSample(int32_t code, int16_t lower, int16_t upper, int16_t shift) {
  code = std::max<int32_t>(code, lower);
  code = std::min<int32_t>(code, upper);
  return static_cast<int16_t>(code - shift);
}

inline int16_t limitLuma(int32_t code, const SampleLimits& l) {
  return limitSample(code, l.lumaMin, l.lumaMax, l.levelShift);
}

inline int16_t limitChroma(int32_t code, const SampleLimits& l) {
  return limitSample(code, l.chromaMin, l.chromaMax, l.levelShift);
}

}  // namespace kelzi
