// The built-in test picture: a natural-looking scene (sky and cloud gradients,
// a textured ground under a hilly horizon, a chart of coloured patches, a
// shaded ball and hard-edged blocks, a zone plate and line wedges for fine
// detail, and a little grain), in the planes and depth of a raster layout.
#pragma once

#include <cstdint>

#include "raster_layouts.h"

namespace roundtrip {

// Studio-range samples (black 16, white 235 on an 8-bit scale, scaled to the
// layout's depth; range-scaled words from black 0 to white 16384): Y, Cb, Cr through the BT.709 matrix with chroma averaged
// over pixel pairs for 4:2:2 layouts; R, G, B for RGB layouts.
Planes makeTestPicture(const RasterLayout& layout, uint32_t width, uint32_t height);

}  // namespace roundtrip
