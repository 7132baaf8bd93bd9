// The chroma doubling a writer applies to macroblocks of chroma form 8 or 32
// (vertically or horizontally halved chroma blocks) before it reads them. The
// doubled row goes to a scratch row of the writer's own, sized at init from
// the raster width, so the caller's macroblocks stay as they are and no block
// outside a macroblock is touched. At full size both forms are doubled; at
// half and quarter size form 8 is conditioned on the reduced blocks and form
// 32 is read as it stands.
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

  // 0 when macroblocks of the converter's chroma form can be read at its
  // scale (always for other forms); kConvSamplingUnsupported when the step
  // would rewrite blocks the description does not place (a macroblock layout
  // without lower blocks: 1, 2 and 8), or when form 8 comes at half or quarter
  // size in field pictures, whose reduced blocks keep twice the rows the step
  // conditions. Writers refuse such calls before writing anything.
  static int32_t check(const RasterConverter& converter);

  // Sizes the scratch row for the converter's description (nothing when no
  // copy is made). 0, or kConvAllocFailed.
  int32_t prepare(const RasterConverter& converter);

  // The macroblocks to read: `macroblocks` itself when nothing is rewritten,
  // else the scratch row holding the first min(count, macroblock columns) of
  // them with their chroma doubled (conditioned at half and quarter size).
  // Call only when check() gives 0.
  const uint16_t* doubled(const RasterConverter& converter, const uint16_t* macroblocks, uint32_t count,
                          const ConvertOptions* options);

 private:
  std::vector<uint16_t> row_;
};

}  // namespace kelzi
