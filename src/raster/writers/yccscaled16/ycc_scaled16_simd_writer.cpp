#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"

#include <new>

#include "raster/core/range_scale_rules.h"
#include "raster/kernels/ycc_range_scale.h"

namespace kelzi {

void RangeScaled16Output::write(const Ycc422WriterBase& w, const MacroblockRowPlan& plan,
                                const uint16_t* macroblocks, uint8_t* raster, const ConvertOptions*,
                                ColourStep colourStep) {
  const YccRangeScaleKernel kernel = w.kernelTable().scaleYccRange;
  const YccRangeScaleFormat format{rangeScaleRuleOf(w, 0, w.clamped()), chromaRangeScaleRuleOf(w, 0, w.clamped()),
                                   w.colourLayout == 2};
  auto pack = [&](const MacroblockSegment& s, uint8_t* out) {
    kernel(s.luma, s.cb, s.cr, s.pixels, reinterpret_cast<int16_t*>(out), format);
  };
  OnePlaneSink<decltype(pack)> sink{pack, 4};
  walkMacroblockRow(w, plan, macroblocks, raster, colourStep, sink);
}

RasterWriter* createYccScaled16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdPlanarWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdAltWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdAltWriter>(simdLevel, clampFlag);
}

RasterWriter* createYccScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<YccScaled16SimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
