/*
 * Sets the scaling rules and entry points of the writers that put 4:4:4 YCbCr macroblocks into
 * scaled 16-bit rasters. The block writer refuses reserved, planar and 8-bit line calls, and the
 * alpha writer inherits those refusals. The alpha writer takes its input through
 * writeMacroblocksOther, which checks the call and the alpha pointer before it hands the row to
 * writeRow.
 */
#include "raster/writers/ycc444scaled16/ycc444_scaled16_writers.h"

#include "raster/core/range_scale_rules.h"

namespace kelzi {

std::array<ScaledColourWords, 3> Ycc444Scaled16BlockWriter::componentRules(const WriterKernels& kernels) const {
  // Holding the input to [64, 16319] is the same as holding the scaled value to
  // the images of 64 and 16319: the scaling never decreases.
  const bool clamp = isClamped(variant());
  const ScaledColourWords luma{kernels.rangeScaleWords, rangeScaleRuleOf(*this, 0, clamp)};
  // One chroma rule serves both the second and the third component, so Cb and Cr are scaled alike
  // and a change here moves both.
  const ScaledColourWords chroma{kernels.rangeScaleWords, chromaRangeScaleRuleOf(*this, 0, clamp)};
  return {luma, chroma, chroma};
}

int32_t Ycc444Scaled16BlockWriter::writeReserved(const void*, const void*, uint8_t*, uint32_t, const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t Ycc444Scaled16BlockWriter::writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t,
                                                    uint32_t, const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t Ycc444Scaled16BlockWriter::writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                               const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t Ycc444Scaled16BlockAlphaWriter::writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                                                         const ConvertOptions*) {
  // This entry has no parameter for alpha blocks, which the class needs for its fourth sample, so
  // it refuses and leaves the raster untouched.
  return kConvPathUnsupported;
}

int32_t Ycc444Scaled16BlockAlphaWriter::writeMacroblocksOther(const uint16_t* macroblocks,
                                                              const uint16_t* alphaMacroblocks, uint8_t* raster,
                                                              uint32_t pixelCount, const ConvertOptions* options) {
  // A failed general check wins over missing alpha: its status is returned even when
  // alphaMacroblocks is null too.
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  if (alphaMacroblocks == nullptr) return kConvNullBuffer;  // this class always stores decoded alpha
  return writeRow(macroblocks, alphaMacroblocks, raster, pixelCount, options);
}

Ycc444Scaled16BlockWriter* createYcc444Scaled16BlockWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc444Scaled16BlockWriter>(simdLevel, clampFlag);
}

Ycc444Scaled16BlockAlphaWriter* createYcc444Scaled16BlockAlphaWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Ycc444Scaled16BlockAlphaWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
