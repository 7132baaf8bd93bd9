#include "raster/writers/ycc8/ycc8_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createYcc8Writer() { return new (std::nothrow) Ycc8Writer(); }
RasterWriter* createYcc8PlanarWriter() { return new (std::nothrow) Ycc8PlanarWriter(); }
RasterWriter* createYcc8FromRgbWriter() { return new (std::nothrow) Ycc8FromRgbWriter(); }

}  // namespace kelzi
