// Planar-line path of the range-scaled 16-bit YCbCr writer: rows of 10-bit
// planar lines from the 16-bit line resampler, range-scaled on the 14-bit
// scale as the macroblock path scales decoded samples.
#include "raster/core/range_scale_rules.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/common/planar_lines10.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"

namespace kelzi {

int32_t YccScaled16SimdPlanarWriter::writePlanarLines(const void* luma, const void* cb, const void* cr,
                                                      uint8_t* raster, uint32_t firstLine, uint32_t lineCount,
                                                      const ConvertOptions* options) {
  const int64_t pitch = rasterRowBytes ? int64_t{rasterRowBytes} : 4 * int64_t{width};
  const YccRangeScaleKernel scale = kernelTable().scaleYccRange;
  const ClampWordsKernel clamp = clamped() ? kernelTable().clampWords : nullptr;
  // The values are limited before scaling, so the scaling rules are the
  // unclamped ones (limiting the images too would change nothing).
  const YccRangeScaleFormat format{rangeScaleRuleOf(*this, 0, false), chromaRangeScaleRuleOf(*this, 0, false),
                                   colourLayout == 2};
  return runWidenedPlanarLines(luma, cb, cr, raster, firstLine, lineCount, options, pitch, clamp,
                               [&](const PlanarLines10& s, uint8_t* row) {
                                 scale(s.luma, s.cb, s.cr, width, reinterpret_cast<int16_t*>(row), format);
                                 return kConvOk;
                               });
}

}  // namespace kelzi
