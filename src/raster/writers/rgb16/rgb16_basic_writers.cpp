/*
 * Allocates each basic 16-bit writer with non-throwing new, so a failed allocation reaches the
 * caller as null.
 */
#include "raster/writers/rgb16/rgb16_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createRgb16Writer() { return new (std::nothrow) Rgb16Writer(); }
RasterWriter* createRgb16PlanarWriter() { return new (std::nothrow) Rgb16PlanarWriter(); }
RasterWriter* createRgb16FromRgbWriter() { return new (std::nothrow) Rgb16FromRgbWriter(); }

}  // namespace kelzi
