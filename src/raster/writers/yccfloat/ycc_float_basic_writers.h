// The basic-path 32-bit float YCbCr 4:2:2 writers, offered by the converter factory
// with its basic-path option set: YccFloatWriter (YCbCr macroblocks), YccFloatPlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// YccFloatFromRgbWriter (RGB-coded 4:4:4 macroblocks through the forward matrix).
// Configurations of the basic YCbCr writer templates
// (raster/writers/common/basic_ycc_writers.h).
#pragma once

#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

class YccFloatWriter : public BasicYccWriter<BasicYccFloatStore> {};

class YccFloatPlanarWriter : public BasicYccPlanarWriter<BasicYccFloatStore> {};

class YccFloatFromRgbWriter : public BasicYccFromRgbWriter<BasicYccFloatStore> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createYccFloatWriter();
RasterWriter* createYccFloatPlanarWriter();
RasterWriter* createYccFloatFromRgbWriter();

}  // namespace kelzi
