/*
 * Allocates each basic 8-bit writer with non-throwing new, so a failed allocation reaches the
 * caller as null.
 */
#include "raster/writers/rgb8/rgb8_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createRgb8Writer() { return new (std::nothrow) Rgb8Writer(); }
RasterWriter* createRgb8PlanarWriter() { return new (std::nothrow) Rgb8PlanarWriter(); }
RasterWriter* createRgb8FromRgbWriter() { return new (std::nothrow) Rgb8FromRgbWriter(); }

}  // namespace kelzi
