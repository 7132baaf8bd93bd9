/*
 * Creates the three basic 16-bit writers with non-throwing new, so a failed allocation gives null,
 * not an exception.
 */
#include "raster/writers/ycc16/ycc16_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createYcc16Writer() { return new (std::nothrow) Ycc16Writer(); }
RasterWriter* createYcc16PlanarWriter() { return new (std::nothrow) Ycc16PlanarWriter(); }
RasterWriter* createYcc16FromRgbWriter() { return new (std::nothrow) Ycc16FromRgbWriter(); }

}  // namespace kelzi
