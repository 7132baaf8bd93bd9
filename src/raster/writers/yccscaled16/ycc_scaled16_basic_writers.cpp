/*
 * Allocates the basic-path range-scaled writers with the non-throwing new, so a caller has to test
 * the result for null.
 */
#include "raster/writers/yccscaled16/ycc_scaled16_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createYccScaled16Writer() { return new (std::nothrow) YccScaled16Writer(); }
RasterWriter* createYccScaled16PlanarWriter() { return new (std::nothrow) YccScaled16PlanarWriter(); }
RasterWriter* createYccScaled16FromRgbWriter() { return new (std::nothrow) YccScaled16FromRgbWriter(); }

}  // namespace kelzi
