#include "raster/writers/rgb8/rgb8_writers.h"

namespace kelzi {

namespace {

WriterVariant variantOf(bool clampFlag) {
  return clampFlag ? WriterVariant::ClampedSse2 : WriterVariant::Unclamped;
}

}  // namespace

Rgb8SimdWriter::Rgb8SimdWriter(bool clampFlag) : kernels_(variantOf(clampFlag)) {}

int32_t Rgb8SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                         uint32_t count, const ConvertOptions* options) {
  const int32_t status = checkRgbMacroblockCall(*this, macroblocks, raster);
  if (status != kConvOk) return status;
  PixelOrder order;
  if (!pixelOrderOf(colourLayout, order) || scale != 1) return kConvPathUnsupported;
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  const BytePixels sink{kernels_.bytes, {order, ByteNarrowing::Rounded, kernels_.clamp}};
  return writeYccMacroblocksAsRgb(*this, kernels_, macroblocks, raster, count, options, 1, sink);
}

Rgb8SimdFromRgbWriter::Rgb8SimdFromRgbWriter(bool clampFlag) : kernels_(variantOf(clampFlag)) {}

int32_t Rgb8SimdFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster,
                                                uint32_t, uint32_t count,
                                                const ConvertOptions* options) {
  const int32_t status = checkRgbMacroblockCall(*this, macroblocks, raster);
  if (status != kConvOk) return status;
  PixelOrder order;
  if (!pixelOrderOf(colourLayout, order)) return kConvPathUnsupported;
  if (scale != 1 && scale != 2 && scale != 4) return kConvPathUnsupported;
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  const BytePixels sink{kernels_.bytes, {order, ByteNarrowing::CodedSample, kernels_.clamp}};
  return writeRgbCodedMacroblocks(*this, macroblocks, raster, count, options, 1, sink);
}

RasterWriter* createRgb8SimdWriter(bool clampFlag) { return new Rgb8SimdWriter(clampFlag); }
RasterWriter* createRgb8SimdPlanarWriter(bool clampFlag) { return new Rgb8SimdPlanarWriter(clampFlag); }
RasterWriter* createRgb8SimdFromRgbWriter(bool clampFlag) {
  return new Rgb8SimdFromRgbWriter(clampFlag);
}
RasterWriter* createRgb8SimdFromRgbAltWriter(bool clampFlag) {
  return new Rgb8SimdFromRgbAltWriter(clampFlag);
}

}  // namespace kelzi
