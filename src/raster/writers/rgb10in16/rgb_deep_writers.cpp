/*
 * Supplies the depth-dependent parts of the RGB-coded writers: the colour and alpha word rules,
 * the layout lookup, the refusals of operations not served, and the factories. The rules are built
 * from the kernel table and the bit depth fixed at creation. The alpha-plane class reuses all of
 * them and changes only which macroblock operation writes.
 */
#include "raster/writers/rgb10in16/rgb_deep_writers.h"

namespace kelzi {

namespace {

bool isDeepBitDepth(uint32_t bitDepth) { return bitDepth == 10 || bitDepth == 12; }

}  // namespace

DeepColourWords RgbDeepSimdFromRgbWriter::colourRule(const WriterKernels& kernels) const {
  // The upper limit depends on the depth so that its unused low bits stay clear: 0xFEF0 is code
  // 4079 << 4 and 0xFEC0 is code 1019 << 6. The lower limit 0x0100 fits both depths.
  return {kernels.topCodeWords, kernels.clampWords,
          deepCodeRule(bitDepthBits), isClamped(variant()), static_cast<uint16_t>(bitDepthBits == 12 ? 0xFEF0 : 0xFEC0)};
}

DeepAlphaWords RgbDeepSimdFromRgbWriter::alphaRule(const WriterKernels& kernels) const {
  return {kernels.topCodeWords, deepCodeRule(bitDepthBits)};
}

// The public constructor clears yccaLayout_ and the alpha-plane class sets it, so one stored flag
// picks the lookup without a virtual call.
bool RgbDeepSimdFromRgbWriter::wordOrder(PixelWordOrder& order) const {
  return yccaLayout_ ? yccPixelWordOrderOf(colourLayout, order) : pixelWordOrderOf(colourLayout, order);
}

int32_t RgbDeepSimdFromRgbWriter::writeReserved(const void*, const void*, uint8_t*, uint32_t,
                                                const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t RgbDeepSimdFromRgbWriter::writePlanarLines(const void*, const void*, const void*, uint8_t*, uint32_t,
                                                   uint32_t, const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t RgbDeepSimdFromRgbWriter::writeLines8(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t,
                                              const ConvertOptions*) {
  return kConvPathUnsupported;
}

// Refused because this operation takes no alpha blocks, and the class has no opaque fallback for
// them.
int32_t RgbDeepSimdFromRgbAltWriter::writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                                                      const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t RgbDeepSimdFromRgbAltWriter::writeMacroblocksOther(const uint16_t* macroblocks,
                                                           const uint16_t* alphaMacroblocks, uint8_t* raster,
                                                           uint32_t pixelCount, const ConvertOptions* options) {
  // The shared check runs first, so a call that fails both tests returns that check's status and
  // not the one for missing alpha.
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  if (alphaMacroblocks == nullptr) return kConvNullBuffer;  // this class always stores decoded alpha
  return writeRow(macroblocks, alphaMacroblocks, raster, pixelCount, options);
}

RgbDeepSimdFromRgbWriter* createRgbDeepSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth) {
  // The depth must be checked before construction: colourRule treats every depth but 12 as 10 when
  // it picks the upper limit, so another depth would get a limit that does not match it.
  if (!isDeepBitDepth(bitDepth)) return nullptr;
  return makeVariantWriter<RgbDeepSimdFromRgbWriter>(simdLevel, clampFlag, bitDepth);
}

RgbDeepSimdFromRgbAltWriter* createRgbDeepSimdFromRgbAltWriter(uint32_t simdLevel, bool clampFlag,
                                                               uint32_t bitDepth) {
  if (!isDeepBitDepth(bitDepth)) return nullptr;
  return makeVariantWriter<RgbDeepSimdFromRgbAltWriter>(simdLevel, clampFlag, bitDepth);
}

}  // namespace kelzi
