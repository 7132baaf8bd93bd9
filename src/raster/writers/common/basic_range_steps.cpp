/*
 * Each function copies the converter's current levels, so a step built before they are configured
 * does not pick them up later.
 */
#include "raster/writers/common/basic_range_steps.h"

namespace kelzi {

RangeStep basicRangeStepOf(const RasterConverter& c) {
  RangeStep s;
  s.black = static_cast<uint16_t>(c.blackLevel32);
  s.gain = c.lumaScaleLow;
  s.round = c.lumaRound;
  s.shift = static_cast<uint32_t>(c.lumaShift);
  return s;
}

RangeStep basicChromaRangeStepOf(const RasterConverter& c) {
  RangeStep s;
  // Midpoint of the 16-bit range, so neutral chroma becomes zero.
  s.black = 32768;
  s.gain = c.chromaScaleLow;
  s.round = c.chromaRound;
  s.shift = static_cast<uint32_t>(c.chromaShift);
  return s;
}

}  // namespace kelzi
