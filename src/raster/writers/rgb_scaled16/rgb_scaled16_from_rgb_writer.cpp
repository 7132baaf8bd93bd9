#include "raster/writers/rgb_scaled16/rgb_scaled16_from_rgb_writer.h"

#include "raster/core/range_scale_rules.h"

namespace kelzi {

ScaledColourWords RgbScaled16SimdFromRgbWriter::colourRule(const WriterKernels& kernels) const {
  // Holding the input to [64, 16319] is the same as holding the scaled value to
  // the images of 64 and 16319: the scaling never decreases.
  return {kernels.rangeScaleWords, rangeScaleRuleOf(*this, 0, isClamped(variant()))};
}

RgbScaled16SimdFromRgbWriter* createRgbScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<RgbScaled16SimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
