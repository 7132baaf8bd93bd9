/*
 * Packs the derived values of a configured converter into the kernel's rule, for luma and chroma
 * alike, through one shared helper. configure() has to succeed first, because the scales, shifts
 * and limits are read exactly as it left them.
 */
#include "raster/core/range_scale_rules.h"

#include "raster/core/raster_converter.h"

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
  // Chroma has no black level, so the centre 8192 goes into that slot.
  return ruleOf(c.rangeConstants.chromaCentre[0], c.chromaScale, c.chromaRound, c.chromaShift, inputShift, clamp,
                c.rangeConstants.chromaMin[0], c.rangeConstants.chromaMax[0]);
}

}  // namespace kelzi
