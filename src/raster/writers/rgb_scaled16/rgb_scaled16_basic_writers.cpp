/*
 * Allocates the basic-path range-scaled writers without throwing, so callers must test for null
 * and then initialise what they get.
 */
#include "raster/writers/rgb_scaled16/rgb_scaled16_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createRgbScaled16Writer() { return new (std::nothrow) RgbScaled16Writer(); }
RasterWriter* createRgbScaled16PlanarWriter() { return new (std::nothrow) RgbScaled16PlanarWriter(); }
RasterWriter* createRgbScaled16FromRgbWriter() { return new (std::nothrow) RgbScaled16FromRgbWriter(); }

}  // namespace kelzi
