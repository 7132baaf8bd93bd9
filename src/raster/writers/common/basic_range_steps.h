// The range steps of the basic-path range-scaled writers, from a configured
// converter's levels: luma (L - black) gain + round >> shift, chroma
// (C - 32768) with the chroma excursion's gain, round and shift.
#pragma once

#include "raster/core/raster_converter.h"
#include "raster/kernels/basic_rgb_rules.h"

namespace kelzi {

RangeStep basicRangeStepOf(const RasterConverter& c);
RangeStep basicChromaRangeStepOf(const RasterConverter& c);

}  // namespace kelzi
