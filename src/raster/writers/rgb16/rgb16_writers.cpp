/*
 * Writes runs of macroblocks as 16-bit pixels and creates the three writers. Both writeRow methods
 * check the call and resolve the pixel order, build a WordPixels sink from that order, a widening
 * and the clamp choice, then let a shared walker feed the sink.
 */
#include "raster/writers/rgb16/rgb16_writers.h"

#include <new>

namespace kelzi {

int32_t Rgb16SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                                  const ConvertOptions* options, bool exactWidth) {
  PixelOrder order;
  // The scale goes in as a flag, so the status for a scale other than 1 comes from
  // beginMacroblockCall along with its other checks.
  const int32_t status = beginMacroblockCall(macroblocks, raster, scale == 1, false, exactWidth, order);
  // order has no initial value, so this return must stay ahead of the sink that copies it.
  if (status != kConvOk) return status;
  const WordPixels sink{kernels_.words, {order, WordWidening::Rounded, kernels_.clamp}};
  return writeYccRow(macroblocks, raster, pixels, options, 2, sink);
}

int32_t Rgb16SimdFromRgbWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster,
                                         uint64_t pixels, const ConvertOptions* options,
                                         bool exactWidth) {
  PixelOrder order;
  const int32_t status = beginMacroblockCall(macroblocks, raster, scale == 1, true, exactWidth, order);
  if (status != kConvOk) return status;
  // Only a depth of exactly 10 takes the widening with the 10-bit input limit; every other depth
  // takes the general one.
  const WordWidening widening =
      bitDepth == 10 ? WordWidening::CodedSample10 : WordWidening::CodedSample;
  const WordPixels sink{kernels_.words, {order, widening, kernels_.clamp}};
  return writeRgbCodedMacroblocks(*this, macroblocks, raster, pixels, options, 2, sink);
}

RasterWriter* createRgb16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return new (std::nothrow) Rgb16SimdWriter(anyLevelWriterVariant(simdLevel, clampFlag));
}
RasterWriter* createRgb16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return new (std::nothrow) Rgb16SimdPlanarWriter(anyLevelWriterVariant(simdLevel, clampFlag));
}
RasterWriter* createRgb16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return new (std::nothrow) Rgb16SimdFromRgbWriter(anyLevelWriterVariant(simdLevel, clampFlag));
}

}  // namespace kelzi
