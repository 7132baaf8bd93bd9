// The basic-path 10-in-16 RGB(A) writers, offered by the converter factory with its
// basic-path option set: Rgb10in16Writer (YCbCr 4:2:2 macroblocks), Rgb10in16PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// Rgb10in16FromRgbWriter (RGB-coded 4:4:4 macroblocks). Configurations of the
// basic RGB(A) writer templates (raster/writers/common/basic_rgb_writers.h).
#pragma once

#include "raster/writers/common/basic_rgb_writers.h"

namespace kelzi {

class Rgb10in16Writer : public BasicRgbYccWriter<BasicRgb10in16Output> {};

class Rgb10in16PlanarWriter : public BasicRgbPlanarWriter<BasicRgb10in16Output, BasicRgb10PlanarRule<BasicRgb10in16Output, ChromaMean::Truncated, false>> {};

class Rgb10in16FromRgbWriter : public BasicRgbCodedWriter<BasicRgb10in16Output> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createRgb10in16Writer();
RasterWriter* createRgb10in16PlanarWriter();
RasterWriter* createRgb10in16FromRgbWriter();

}  // namespace kelzi
