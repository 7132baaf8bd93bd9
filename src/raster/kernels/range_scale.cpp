#include "raster/kernels/range_scale.h"

#include <algorithm>

#include "raster/core/raster_converter.h"
#include "threads/cpu_features.h"

namespace kelzi {

namespace {

RangeScaleRule ruleOf(uint16_t offset, uint16_t scale, uint16_t rounding, int32_t shift, uint8_t inputShift,
                      bool clamp, int16_t low, int16_t high) {
  RangeScaleRule rule;
  rule.black14 = offset;
  rule.scale14 = scale;
  rule.rounding = rounding;
  rule.shift = static_cast<uint32_t>(shift);
  rule.inputShift = inputShift;
  rule.clamp = clamp;
  if (clamp) {
    rule.low = low;
    rule.high = high;
  }
  return rule;
}

}  // namespace

RangeScaleRule rangeScaleRuleOf(const RasterConverter& c, uint8_t inputShift, bool clamp) {
  return ruleOf(c.blackQuarter, c.lumaScale, c.lumaRound, c.lumaShift, inputShift, clamp, c.rangeConstants.lumaMin[0],
                c.rangeConstants.lumaMax[0]);
}

RangeScaleRule chromaRangeScaleRuleOf(const RasterConverter& c, uint8_t inputShift, bool clamp) {
  return ruleOf(c.rangeConstants.chromaCentre[0], c.chromaScale, c.chromaRound, c.chromaShift, inputShift, clamp,
                c.rangeConstants.chromaMin[0], c.rangeConstants.chromaMax[0]);
}

void rangeScaleWordsScalar(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = std::min<int32_t>(src[i] >> rule.inputShift, 32767);
    const int64_t product = int64_t{x - rule.black14} * rule.scale14 + rule.rounding;
    int64_t out = std::clamp<int64_t>(product >> rule.shift, -32768, 32767);
    if (rule.clamp) out = std::clamp<int64_t>(out, rule.low, rule.high);
    dst[i] = static_cast<int16_t>(out);
  }
}

RangeScaleKernel selectRangeScaleKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSse2) ? rangeScaleWordsSse2 : rangeScaleWordsScalar;
}

}  // namespace kelzi
