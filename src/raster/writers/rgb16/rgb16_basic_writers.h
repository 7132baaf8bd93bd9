// The basic-path 16-bit RGB(A) writers, offered by the converter factory with its
// basic-path option set: Rgb16Writer (YCbCr 4:2:2 macroblocks), Rgb16PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// Rgb16FromRgbWriter (RGB-coded 4:4:4 macroblocks). Configurations of the
// basic RGB(A) writer templates (raster/writers/common/basic_rgb_writers.h).
#pragma once

#include "raster/writers/common/basic_rgb_writers.h"

namespace kelzi {

class Rgb16Writer : public BasicRgbYccWriter<BasicRgb16Output> {};

class Rgb16PlanarWriter : public BasicRgbPlanarWriter<BasicRgb16Output, BasicRgb16PlanarRule> {};

class Rgb16FromRgbWriter : public BasicRgbCodedWriter<BasicRgb16Output> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createRgb16Writer();
RasterWriter* createRgb16PlanarWriter();
RasterWriter* createRgb16FromRgbWriter();

}  // namespace kelzi
