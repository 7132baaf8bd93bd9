// The basic-path 8-bit RGB(A) writers, offered by the converter factory with its
// basic-path option set: Rgb8Writer (YCbCr 4:2:2 macroblocks), Rgb8PlanarWriter
// (the same plus the 16-bit line resampler's planar lines) and
// Rgb8FromRgbWriter (RGB-coded 4:4:4 macroblocks). Configurations of the
// basic RGB(A) writer templates (raster/writers/common/basic_rgb_writers.h).
#pragma once

#include "raster/writers/common/basic_rgb_writers.h"

namespace kelzi {

class Rgb8Writer : public BasicRgbYccWriter<BasicRgb8Output> {};

class Rgb8PlanarWriter : public BasicRgbPlanarWriter<BasicRgb8Output, BasicRgb10PlanarRule<BasicRgb8Output, ChromaMean::Rounded, true>> {};

class Rgb8FromRgbWriter : public BasicRgbCodedWriter<BasicRgb8Output> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createRgb8Writer();
RasterWriter* createRgb8PlanarWriter();
RasterWriter* createRgb8FromRgbWriter();

}  // namespace kelzi
