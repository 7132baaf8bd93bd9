/*
 * Turns decoded macroblocks into 8-bit RGB(A) rows by picking a clamped or unclamped kernel set at
 * construction and combining it, per call, with a pixel order and a narrowing rule. Each row
 * operation first lets beginMacroblockCall check the call and fill in the order, then hands a
 * BytePixels sink to the shared row walker. YCbCr input goes through writeYccRow, while both
 * RGB-coded entry points meet in writeCodedRow.
 */
#include "raster/writers/rgb8/rgb8_writers.h"

#include <new>

#include "cpu/cpu_features.h"

namespace kelzi {

namespace {

// The family's factory passes no SIMD level, so the processor's own level picks
// the clamped variant (the byte packer's limit is the same arithmetic in every
// form).
WriterVariant variantOf(bool clampFlag) {
  return anyLevelWriterVariant(static_cast<uint32_t>(simdLevel(getCpuFeatureMask())), clampFlag);
}

}  // namespace

Rgb8SimdWriter::Rgb8SimdWriter(bool clampFlag) : YccRgbMacroblockWriter(variantOf(clampFlag)) {}

int32_t Rgb8SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                                 const ConvertOptions* options, bool exactWidth) {
  PixelOrder order;
  // Scales 1, 2 and 4 are passed as served. The order is meant to be read only after a kConvOk
  // status, so the sink is built below the check.
  const int32_t status =
      beginMacroblockCall(macroblocks, raster, scale == 1 || scale == 2 || scale == 4, true, exactWidth, order);
  if (status != kConvOk) return status;
  const BytePixels sink{kernels_.bytes, {order, ByteNarrowing::Rounded, kernels_.clamp}};
  return writeYccRow(macroblocks, raster, pixels, options, 1, sink);
}

Rgb8SimdFromRgbWriter::Rgb8SimdFromRgbWriter(bool clampFlag)
    : RgbMacroblockWriter(variantOf(clampFlag)) {}

int32_t Rgb8SimdFromRgbWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster,
                                        uint64_t pixels, const ConvertOptions* options, bool) {
  // The exact-width argument is ignored here, and no alpha plane is passed even when optionFlag3
  // is set; decoded alpha enters only through writeMacroblocksOther.
  return writeCodedRow(macroblocks, nullptr, raster, pixels, options, scale == 1 || scale == 2 || scale == 4);
}

int32_t Rgb8SimdFromRgbWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                                     uint8_t* raster, uint32_t pixelCount,
                                                     const ConvertOptions* options) {
  const bool scaleServed = scale == 1 || scale == 2 || scale == 4;
  // Missing alpha is reported only once the writer is initialised and both other pointers are
  // present, so those cases are left to writeCodedRow. It does take precedence over an unserved
  // scale.
  if (initialised && macroblocks != nullptr && raster != nullptr && optionFlag3 != 0 && alphaMacroblocks == nullptr)
    return kConvNullBuffer;
  // With optionFlag3 clear, a supplied alpha pointer is dropped rather than used.
  return writeCodedRow(macroblocks, optionFlag3 != 0 ? alphaMacroblocks : nullptr, raster, pixelCount, options,
                       scaleServed);
}

int32_t Rgb8SimdFromRgbWriter::writeCodedRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                             uint8_t* raster, uint64_t pixels, const ConvertOptions* options,
                                             bool scaleServed) {
  PixelOrder order;
  const int32_t status = beginMacroblockCall(macroblocks, raster, scaleServed, true, false, order);
  if (status != kConvOk) return status;
  const BytePixels sink{kernels_.bytes, {order, ByteNarrowing::CodedSample, kernels_.clamp}};
  return writeRgbCodedMacroblocks(*this, macroblocks, raster, pixels, options, 1, sink, alphaMacroblocks);
}

int32_t Rgb8SimdFromRgbAltWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                                        uint8_t* raster, uint32_t pixelCount,
                                                        const ConvertOptions* options) {
  // An uninitialised writer skips this test and gets its status from the base call instead.
  if (initialised && scale != 1) return kConvPathUnsupported;
  return Rgb8SimdFromRgbWriter::writeMacroblocksOther(macroblocks, alphaMacroblocks, raster, pixelCount, options);
}

RasterWriter* createRgb8SimdWriter(bool clampFlag) { return new (std::nothrow) Rgb8SimdWriter(clampFlag); }
RasterWriter* createRgb8SimdPlanarWriter(bool clampFlag) { return new (std::nothrow) Rgb8SimdPlanarWriter(clampFlag); }
RasterWriter* createRgb8SimdFromRgbWriter(bool clampFlag) {
  return new (std::nothrow) Rgb8SimdFromRgbWriter(clampFlag);
}
RasterWriter* createRgb8SimdFromRgbAltWriter(bool clampFlag) {
  return new (std::nothrow) Rgb8SimdFromRgbAltWriter(clampFlag);
}

}  // namespace kelzi
