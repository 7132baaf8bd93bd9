/*
 * Allocates the basic-path float writers with the non-throwing new, so exhausted memory gives null
 * instead of an exception.
 */
#include "raster/writers/yccfloat/ycc_float_basic_writers.h"

#include <new>

namespace kelzi {

RasterWriter* createYccFloatWriter() { return new (std::nothrow) YccFloatWriter(); }
RasterWriter* createYccFloatPlanarWriter() { return new (std::nothrow) YccFloatPlanarWriter(); }
RasterWriter* createYccFloatFromRgbWriter() { return new (std::nothrow) YccFloatFromRgbWriter(); }

}  // namespace kelzi
