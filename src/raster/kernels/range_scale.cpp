/*
 * Scalar range scaling, which also finishes the samples left over by the SSE2 form.
 */
#include "raster/kernels/range_scale.h"

#include <algorithm>


namespace kelzi {

void rangeScaleWordsScalar(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = std::min<int32_t>(src[i] >> rule.inputShift, 32767);
    // 64-bit arithmetic keeps the product plus rounding from overflowing before the shift.
    const int64_t product = int64_t{x - rule.black14} * rule.scale14 + rule.rounding;
    int64_t out = std::clamp<int64_t>(product >> rule.shift, -32768, 32767);
    if (rule.clamp) out = std::clamp<int64_t>(out, rule.low, rule.high);
    dst[i] = static_cast<int16_t>(out);
  }
}

}  // namespace kelzi
