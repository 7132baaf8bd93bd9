// The range-scaling rules of a configured converter: its levels turned into the
// kernel's black level, scale, rounding, shift and legal-code limits.
#pragma once

#include <cstdint>

#include "raster/kernels/range_scale.h"

namespace kelzi {

class RasterConverter;

// The rule of a configured converter: its black level, scale, rounding and shift;
// with `clamp` the limits are the scaled images of the legal codes 64 and 16319.
RangeScaleRule rangeScaleRuleOf(const RasterConverter& converter, uint8_t inputShift, bool clamp);
// The same for colour-difference samples: centre 8192 (32768 on the 16-bit
// scale) at 0 and the centre plus or minus the chroma excursion at +-8192; with
// `clamp` the limits are the scaled images of the legal codes 64 and 16319
// (centre -8128 and +8127).
RangeScaleRule chromaRangeScaleRuleOf(const RasterConverter& converter, uint8_t inputShift, bool clamp);

}  // namespace kelzi
