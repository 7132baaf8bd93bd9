// The basic-path range-scaled 16-bit YCbCr 4:2:2 writers, offered by the converter factory
// with its basic-path option set: YccScaled16Writer (YCbCr macroblocks), YccScaled16PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// YccScaled16FromRgbWriter (RGB-coded 4:4:4 macroblocks through the forward matrix).
// Configurations of the basic YCbCr writer templates
// (raster/writers/common/basic_ycc_writers.h).
#pragma once

#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

class YccScaled16Writer : public BasicYccWriter<BasicYccScaled16Store> {};

class YccScaled16PlanarWriter : public BasicYccPlanarWriter<BasicYccScaled16Store> {};

class YccScaled16FromRgbWriter : public BasicYccFromRgbWriter<BasicYccScaled16Store> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createYccScaled16Writer();
RasterWriter* createYccScaled16PlanarWriter();
RasterWriter* createYccScaled16FromRgbWriter();

}  // namespace kelzi
