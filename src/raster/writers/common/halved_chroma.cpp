#include "raster/writers/common/halved_chroma.h"

#include <algorithm>
#include <new>

#include "raster/kernels/chroma_doubling.h"
#include "raster/writers/common/macroblock_row_walker.h"

namespace kelzi {

namespace {

// True when the step rewrites chroma blocks at the converter's scale: both
// forms at full size, form 8 at half and quarter size.
bool rewrites(const RasterConverter& c) {
  if (!HalvedChromaScratch::applies(c)) return false;
  return c.scale == 1 || c.formatCode == kChromaHalvedDown;
}

}  // namespace

bool HalvedChromaScratch::applies(const RasterConverter& c) {
  return c.formatCode == kChromaHalvedAcross || c.formatCode == kChromaHalvedDown;
}

int32_t HalvedChromaScratch::check(const RasterConverter& c) {
  if (!rewrites(c)) return kConvOk;
  // Layouts that code no lower blocks leave the lower chroma positions at
  // whatever they held, possibly a luma block.
  if (c.blockLayout == 1 || c.blockLayout == 2 || c.blockLayout == 8) return kConvSamplingUnsupported;
  if (c.scale != 1 && c.progressive != 1) return kConvSamplingUnsupported;
  return kConvOk;
}

int32_t HalvedChromaScratch::prepare(const RasterConverter& c) {
  const size_t samples = rewrites(c) ? size_t{(c.width + 15u) / 16u} * kMacroblockSamples : 0;
  try {
    row_.assign(samples, 0);
  } catch (const std::bad_alloc&) {
    row_.clear();
    return kConvAllocFailed;
  }
  return kConvOk;
}

const uint16_t* HalvedChromaScratch::doubled(const RasterConverter& c, const uint16_t* macroblocks, uint32_t count,
                                             const ConvertOptions* options) {
  if (!rewrites(c)) return macroblocks;
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(row_.size() / kMacroblockSamples));
  std::copy(macroblocks, macroblocks + size_t{n} * kMacroblockSamples, row_.begin());
  const ChromaBlockOffsets offsets{c.blockOffset[kBlockCbUpper], c.blockOffset[kBlockCbLower],
                                   c.blockOffset[kBlockCrUpper], c.blockOffset[kBlockCrLower]};
  if (c.scale != 1) {
    conditionReducedHalvedChroma(row_.data(), n, kMacroblockSamples, c.scale, offsets);
  } else {
    const bool hold = options != nullptr && options->splitChromaHalves != 0;
    doubleHalvedChroma(row_.data(), n, kMacroblockSamples, c.formatCode, offsets, hold);
  }
  return row_.data();
}

}  // namespace kelzi
