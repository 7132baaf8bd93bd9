// The chroma doubling a writer applies to macroblocks of chroma form 8 or 32
// (vertically or horizontally halved chroma blocks) before it reads them. The
// doubled row goes to a scratch row of the writer's own, sized at init from
// the raster width, so the caller's macroblocks stay as they are and no block
// outside a macroblock is touched.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/core/convert_options.h"
#include "raster/core/raster_converter.h"

namespace kelzi {

class HalvedChromaScratch {
 public:
  // True for the chroma forms this step doubles.
  static bool applies(const RasterConverter& converter);

  // Sizes the scratch row for the converter's description (nothing for other
  // chroma forms). 0, or kConvAllocFailed.
  int32_t prepare(const RasterConverter& converter);

  // The macroblocks to read: `macroblocks` itself for other chroma forms, else
  // the scratch row holding the first min(count, macroblock columns) of them
  // with their chroma doubled.
  const uint16_t* doubled(const RasterConverter& converter, const uint16_t* macroblocks, uint32_t count,
                          const ConvertOptions* options);

 private:
  std::vector<uint16_t> row_;
};

}  // namespace kelzi
