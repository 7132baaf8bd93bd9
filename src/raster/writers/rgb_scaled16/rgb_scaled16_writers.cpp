#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

#include <algorithm>
#include <new>

#include "raster/kernels/pixel_words.h"
#include "raster/kernels/range_scale.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/ycc422_rgb_rows.h"
#include "threads/cpu_features.h"

namespace kelzi {

namespace {

constexpr uint16_t kOpaqueAlpha = 16384;  // white on the 2.14 scale

struct ScaledWords {
  RangeScaleKernel scaleWords;
  RangeScaleRule rule;
  void operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const {
    const uint16_t* channels[3] = {rgb.red, rgb.green, rgb.blue};
    for (int c = 0; c < 3; ++c) scaleWords(channels[c], reinterpret_cast<int16_t*>(words[c]), 16, rule);
  }
};

}  // namespace

int32_t RgbScaled16SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                                        const ConvertOptions* options) {
  PixelWordOrder order;
  const bool served = colourLayout == 4 || colourLayout == 8 || colourLayout == 64 || colourLayout == 128;
  if (!served || !pixelWordOrderOf(colourLayout, order) || scale != 1) return kConvPathUnsupported;
  // The pre-expanded chroma forms (vertically or horizontally halved) are not served.
  if (formatCode == 8 || formatCode == 32) return kConvSamplingUnsupported;
  elementsPerPixel = order.words;
  const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));

  const ScaledWords rule{selectRangeScaleKernel(getCpuFeatureMask()),
                         rangeScaleRuleOf(*this, 2, clamped())};
  Ycc422RgbSink<ScaledWords> sink(codedColourFlag != 0, order, kOpaqueAlpha, rule);
  return runMacroblockRow(macroblocks, raster, linePixels, options, 2, sink);
}

int32_t RgbScaled16SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                                uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, raster, uint64_t{macroblockCount} * 16, options);
}

int32_t RgbScaled16SimdWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*,
                                                     uint8_t* raster, uint32_t pixelCount,
                                                     const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, raster, pixelCount, options);
}

RgbScaled16SimdWriter* createRgbScaled16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  // The macroblock body of the clamped class is the same at every level.
  const WriterVariant variant = !clampFlag        ? WriterVariant::Unclamped
                                : simdLevel == 4 ? WriterVariant::ClampedSse41
                                                 : WriterVariant::ClampedSse2;
  return new (std::nothrow) RgbScaled16SimdWriter(variant);
}

RgbScaled16SimdPlanarWriter* createRgbScaled16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<RgbScaled16SimdPlanarWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
