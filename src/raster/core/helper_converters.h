// Converters embedded in some writers after their writer part. The owning
// writer's init configures each with its own description (configure returns
// its status) and then runs RasterWriter::init; the colour-matrix line
// operations read the helper's fields.
#pragma once

#include "raster/core/raster_converter.h"

namespace kelzi {

class RasterHelperConverter : public RasterConverter {};

// The planar classes' helper.
class RasterPlaneHelper : public RasterConverter {};

}  // namespace kelzi
