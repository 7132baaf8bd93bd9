#include "raster/writers/rgb10in16/rgb10in16_writers.h"

#include <algorithm>

#include "raster/kernels/code_words.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/ycc422_rgb_rows.h"
#include "threads/cpu_features.h"

namespace kelzi {

namespace {

constexpr uint16_t kLowestWord = 0x0100;   // code 4
constexpr uint16_t kHighestWord = 0xFEC0;  // code 1019

// Macroblock forms that are pre-expanded before conversion (vertically or
// horizontally halved chroma) are not served.
bool isHalvedChromaForm(uint32_t formatCode) { return formatCode == 8 || formatCode == 32; }

struct TenBitWords {
  TopCodeKernel code;
  ClampWordsKernel clamp;
  bool clamped;
  void operator()(const RgbGroup& rgb, uint16_t (&words)[3][16]) const {
    static constexpr TopCodeRule kTopTenBits{0, 0, 0xFFC0};
    const uint16_t* channels[3] = {rgb.red, rgb.green, rgb.blue};
    for (int c = 0; c < 3; ++c) {
      code(channels[c], words[c], 16, kTopTenBits);
      if (clamped) clamp(words[c], 16, kLowestWord, kHighestWord);
    }
  }
};

}  // namespace

int32_t Rgb10in16SimdWriter::writeRow(const uint16_t* macroblocks, uint8_t* raster, uint64_t pixels,
                                      const ConvertOptions* options) {
  PixelWordOrder order;
  if ((colourLayout != 4 && colourLayout != 8) || !pixelWordOrderOf(colourLayout, order) || scale != 1) {
    return kConvPathUnsupported;
  }
  if (isHalvedChromaForm(formatCode)) return kConvSamplingUnsupported;
  elementsPerPixel = 4;
  const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));

  const uint32_t mask = getCpuFeatureMask();
  const TenBitWords rule{selectTopCodeKernel(mask),
                         selectClampWordsKernel(mask, variant() == WriterVariant::ClampedSse41),
                         clamped()};
  Ycc422RgbSink<TenBitWords> sink(codedColourFlag != 0, order, 0xFFFF, rule);
  return runMacroblockRow(macroblocks, raster, linePixels, options, 2, sink);
}

int32_t Rgb10in16SimdWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                              uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, raster, uint64_t{macroblockCount} * 16, options);
}

int32_t Rgb10in16SimdWriter::writeMacroblocksOther(const uint16_t* macroblocks, const uint16_t*, uint8_t* raster,
                                                   uint32_t pixelCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, raster, pixelCount, options);
}

Rgb10in16SimdWriter* createRgb10in16SimdWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Rgb10in16SimdWriter>(simdLevel, clampFlag);
}

Rgb10in16SimdPlanarWriter* createRgb10in16SimdPlanarWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<Rgb10in16SimdPlanarWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
