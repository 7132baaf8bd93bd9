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

// At scale 1 the planar lines of class B. At scale 2 and 4, 4:2:2 planes
// give a reduced row from every second (fourth) picture line: input line k,
// picture line firstLine + k, is kept when that is a multiple of the scale
// and goes to reduced row (firstLine + k) / scale at raster + row * pitch
// (pitch: the row bytes, or the reduced row's 2 * P bytes), P = (width /
// scale) rounded down to even pixels, pixel x from luma sample scale * x and
// pixel pair m from chroma sample scale * m, after the colour step on the
// whole line when colourConvert is set. -1; -2; -3 for several lines in a
// layout of two field areas (their second area lies half the full-size
// lines in, past the reduced raster) or an unknown layout; 12 a chroma form
// other than 4:2:2 and 4:2:0; 3 for 4:2:0 planes (rows of the full width,
// longer than a reduced raster's rows); -4. Nothing is written before a
// refusal.
class Ycc8PlanarWriter : public BasicYccPlanarWriter<BasicYcc8Store> {
 public:
  int32_t writePlanarLines(const void* luma, const void* cb, const void* cr, uint8_t* raster, uint32_t firstLine,
                           uint32_t lineCount, const ConvertOptions* options) override;
};

class Ycc8FromRgbWriter : public BasicYccFromRgbWriter<BasicYcc8Store> {};

// The writer, uninitialised (the caller owns it), or null when memory runs out.
RasterWriter* createYcc8Writer();
RasterWriter* createYcc8PlanarWriter();
RasterWriter* createYcc8FromRgbWriter();

}  // namespace kelzi
