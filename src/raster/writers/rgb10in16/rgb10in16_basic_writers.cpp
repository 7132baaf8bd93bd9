/*
 * Allocates each writer with non-throwing new, so a caller must test the pointer for null before
 * calling init.
 */
#include "raster/writers/rgb10in16/rgb10in16_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createRgb10in16Writer() { return new (std::nothrow) Rgb10in16Writer(); }
RasterWriter* createRgb10in16PlanarWriter() { return new (std::nothrow) Rgb10in16PlanarWriter(); }
RasterWriter* createRgb10in16FromRgbWriter() { return new (std::nothrow) Rgb10in16FromRgbWriter(); }

}  // namespace kelzi
