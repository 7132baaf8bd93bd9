// The basic-path 16-bit YCbCr 4:2:2 writers, offered by the converter factory
// with its basic-path option set: Ycc16Writer (YCbCr macroblocks), Ycc16PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// Ycc16FromRgbWriter (RGB-coded 4:4:4 macroblocks through the forward matrix).
// Configurations of the basic YCbCr writer templates
// (raster/writers/common/basic_ycc_writers.h).
#pragma once

#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

class Ycc16Writer : public BasicYccWriter<BasicYcc16Store> {};

class Ycc16PlanarWriter : public BasicYccPlanarWriter<BasicYcc16Store> {};

class Ycc16FromRgbWriter : public BasicYccFromRgbWriter<BasicYcc16Store> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createYcc16Writer();
RasterWriter* createYcc16PlanarWriter();
RasterWriter* createYcc16FromRgbWriter();

}  // namespace kelzi
