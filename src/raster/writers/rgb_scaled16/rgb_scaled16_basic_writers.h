// The basic-path range-scaled 16-bit RGB(A) writers, offered by the converter factory with its
// basic-path option set: RgbScaled16Writer (YCbCr 4:2:2 macroblocks), RgbScaled16PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// RgbScaled16FromRgbWriter (RGB-coded 4:4:4 macroblocks). Configurations of the
// basic RGB(A) writer templates (raster/writers/common/basic_rgb_writers.h).
#pragma once

#include "raster/writers/common/basic_rgb_writers.h"

namespace kelzi {

class RgbScaled16Writer : public BasicRgbYccWriter<BasicRgbScaled16Output> {};

class RgbScaled16PlanarWriter : public BasicRgbPlanarWriter<BasicRgbScaled16Output, BasicRgb10PlanarRule<BasicRgbScaled16Output, ChromaMean::Truncated, false>> {};

class RgbScaled16FromRgbWriter : public BasicRgbCodedWriter<BasicRgbScaled16Output> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createRgbScaled16Writer();
RasterWriter* createRgbScaled16PlanarWriter();
RasterWriter* createRgbScaled16FromRgbWriter();

}  // namespace kelzi
