/*
 * Only the halved chroma forms use the scratch row; for the others the caller's pointer comes
 * straight back. prepare must run before expanded, which never grows the row. A returned scratch
 * pointer stays valid only until the next call, which reuses the same storage.
 */
#include "raster/writers/common/basic_chroma_expansion.h"

#include <algorithm>
#include <new>

#include "raster/kernels/basic_chroma_expansion.h"
#include "raster/writers/common/halved_chroma.h"
#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

int32_t BasicChromaExpansion::prepare(const RasterConverter& c) {
  // A partial last column counts as a whole macroblock: width 17 gives (17 + 15) / 16 = 2.
  const size_t samples =
      HalvedChromaScratch::applies(c) ? size_t{(c.width + 15u) / 16u} * kMacroblockSamples : 0;
  try {
    row_.assign(samples, 0);
  } catch (const std::bad_alloc&) {
    row_.clear();
    return kConvAllocFailed;
  }
  return kConvOk;
}

const uint16_t* BasicChromaExpansion::expanded(const RasterConverter& c, const uint16_t* macroblocks,
                                               uint32_t count, const ConvertOptions* options) {
  if (!HalvedChromaScratch::applies(c)) return macroblocks;
  // Bounds the copy below by the prepared row; macroblocks past it are not converted.
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(row_.size() / kMacroblockSamples));
  std::copy(macroblocks, macroblocks + size_t{n} * kMacroblockSamples, row_.begin());
  const ChromaBlockOffsets offsets{c.blockOffset[kBlockCbUpper], c.blockOffset[kBlockCbLower],
                                   c.blockOffset[kBlockCrUpper], c.blockOffset[kBlockCrLower]};
  const bool hold = options != nullptr && options->splitChromaHalves != 0;
  for (uint32_t i = 0; i < n; ++i) {
    expandHalvedChromaBasic(row_.data() + size_t{i} * kMacroblockSamples, offsets, c.formatCode, c.scale, hold);
  }
  return row_.data();
}

}  // namespace kelzi
