#include "raster/writers/rgb16/rgb16_writers.h"

namespace kelzi {

Rgb16SimdWriter::Rgb16SimdWriter(WriterVariant variant) : variant_(variant), kernels_(variant) {}

int32_t Rgb16SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                          uint32_t count, const ConvertOptions* options) {
  const int32_t status = checkRgbMacroblockCall(*this, macroblocks, raster);
  if (status != kConvOk) return status;
  PixelOrder order;
  if (!pixelOrderOf(colourLayout, order) || channelsOf(order) != 4 || scale != 1) {
    return kConvPathUnsupported;
  }
  elementsPerPixel = 4;
  const WordPixels sink{kernels_.words, {order, WordWidening::Rounded, kernels_.clamp}};
  return writeYccMacroblocksAsRgb(*this, kernels_, macroblocks, raster, count, options, 2, sink);
}

Rgb16SimdFromRgbWriter::Rgb16SimdFromRgbWriter(WriterVariant variant)
    : variant_(variant), kernels_(variant) {}

int32_t Rgb16SimdFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster,
                                                 uint32_t, uint32_t count,
                                                 const ConvertOptions* options) {
  const int32_t status = checkRgbMacroblockCall(*this, macroblocks, raster);
  if (status != kConvOk) return status;
  PixelOrder order;
  if (!pixelOrderOf(colourLayout, order) || scale != 1) return kConvPathUnsupported;
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  const WordWidening widening =
      bitDepth == 10 ? WordWidening::CodedSample10 : WordWidening::CodedSample;
  const WordPixels sink{kernels_.words, {order, widening, kernels_.clamp}};
  return writeRgbCodedMacroblocks(*this, macroblocks, raster, count, options, 2, sink);
}

RasterWriter* createRgb16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return new Rgb16SimdWriter(rgbWriterVariant(simdLevel, clampFlag));
}
RasterWriter* createRgb16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return new Rgb16SimdPlanarWriter(rgbWriterVariant(simdLevel, clampFlag));
}
RasterWriter* createRgb16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return new Rgb16SimdFromRgbWriter(rgbWriterVariant(simdLevel, clampFlag));
}

}  // namespace kelzi
