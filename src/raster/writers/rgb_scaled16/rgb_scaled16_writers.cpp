#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

#include <new>

#include "raster/core/range_scale_rules.h"

namespace kelzi {

void ScaledWords::operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const {
  const uint16_t* channels[3] = {rgb.red, rgb.green, rgb.blue};
  for (int c = 0; c < 3; ++c) scaleWords(channels[c], reinterpret_cast<int16_t*>(words[c]), 16, rule);
}

ScaledWords RgbScaled16SimdWriter::wordRule(const WriterKernels& kernels) const {
  // The colour values are on the 16-bit scale: shifted to the 14-bit one first.
  return {kernels.rangeScaleWords, rangeScaleRuleOf(*this, 2, clamped())};
}

RgbScaled16SimdWriter* createRgbScaled16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  // The macroblock body of the clamped class is the same at every level.
  return makeVariantWriter<RgbScaled16SimdWriter>(simdLevel, clampFlag);
}

RgbScaled16SimdPlanarWriter* createRgbScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<RgbScaled16SimdPlanarWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
