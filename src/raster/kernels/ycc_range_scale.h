// Range-scaled signed 16-bit YCbCr 4:2:2 from planar samples (a macroblock
// segment or a line: `pixels` luma samples, (pixels + 1) / 2 of each chroma
// component): luma through the converter's luma rule, chroma through its
// chroma rule (raster/kernels/range_scale.h), then interleaved Y0 Cb Y1 Cr, or
// Cb Y0 Cr Y1 with chromaFirst; an odd last pixel writes its own two values only.
#pragma once

#include <cstdint>

#include "raster/kernels/range_scale.h"

namespace kelzi {

struct YccRangeScaleFormat {
  RangeScaleRule luma;
  RangeScaleRule chroma;
  bool chromaFirst = false;
};

using YccRangeScaleKernel = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                                     int16_t* out, const YccRangeScaleFormat& fmt);

void scaleYccRangeScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, int16_t* out,
                         const YccRangeScaleFormat& fmt);
void scaleYccRangeSse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, int16_t* out,
                       const YccRangeScaleFormat& fmt);

}  // namespace kelzi
