// The basic-path 8-bit YCbCr 4:2:2 writers, offered by the converter factory
// with its basic-path option set: Ycc8Writer (YCbCr macroblocks), Ycc8PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// Ycc8FromRgbWriter (RGB-coded 4:4:4 macroblocks through the forward matrix).
// Configurations of the basic YCbCr writer templates
// (raster/writers/common/basic_ycc_writers.h).
#pragma once

#include "raster/writers/common/basic_ycc_writers.h"

namespace kelzi {

class Ycc8Writer : public BasicYccWriter<BasicYcc8Store> {};

class Ycc8PlanarWriter : public BasicYccPlanarWriter<BasicYcc8Store> {};

class Ycc8FromRgbWriter : public BasicYccFromRgbWriter<BasicYcc8Store> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createYcc8Writer();
RasterWriter* createYcc8PlanarWriter();
RasterWriter* createYcc8FromRgbWriter();

}  // namespace kelzi
