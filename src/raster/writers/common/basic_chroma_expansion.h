// The chroma expansion step of the basic-path RGB(A) writers: a row of
// macroblocks of the halved chroma forms (8, 32) is copied into a scratch row
// of the writer's own, sized at init from the raster width, and expanded
// there (raster/kernels/basic_chroma_expansion.h), so the caller's macroblocks
// stay as they are and no block outside a macroblock is touched.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

class BasicChromaExpansion {
 public:
  // Sizes the scratch row (nothing for the plain chroma forms). 0, or kConvAllocFailed.
  int32_t prepare(const RasterConverter& converter);

  // `macroblocks` itself for the plain forms, else the scratch row holding the
  // first min(count, macroblock columns) of them, expanded.
  const uint16_t* expanded(const RasterConverter& converter, const uint16_t* macroblocks, uint32_t count,
                           const ConvertOptions* options);

 private:
  std::vector<uint16_t> row_;
};

}  // namespace kelzi
