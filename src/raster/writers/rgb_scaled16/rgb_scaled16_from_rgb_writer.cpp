#include "raster/writers/rgb_scaled16/rgb_scaled16_from_rgb_writer.h"

#include <algorithm>
#include <cstring>

#include "raster/kernels/pixel_words.h"
#include "raster/kernels/range_scale.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/ycc422_writer_base.h"
#include "threads/cpu_features.h"

namespace kelzi {

namespace {

// The alpha word of a pixel without decoded alpha: white on the 2.14 scale.
constexpr uint16_t kOpaqueAlpha = 16384;

}  // namespace

int32_t RgbScaled16SimdFromRgbWriter::writeRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                               uint8_t* raster, uint64_t pixels, const ConvertOptions* options) {
  PixelWordOrder order;
  if (!pixelWordOrderOf(colourLayout, order) || scale != 1 || blockLayout != 7) return kConvPathUnsupported;
  elementsPerPixel = order.words;
  MacroblockRowPlan plan;
  const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));
  const int32_t status = prepareMacroblockRow(*this, options, 2, linePixels, plan);
  if (status != kConvOk) return status;

  const uint32_t mask = getCpuFeatureMask();
  const RangeScaleKernel scaleWords = selectRangeScaleKernel(mask);
  // Holding the input to [64, 16319] is the same as holding the scaled value
  // to the images of 64 and 16319: the scaling never decreases.
  const RangeScaleRule rule = rangeScaleRuleOf(*this, 0, isClamped(variant_));

  RgbCodedRowJob row;
  row.macroblocks = macroblocks;
  row.alphaBlocks = alphaMacroblocks;
  row.raster = raster;
  row.order = order;
  row.alphaWord = kOpaqueAlpha;
  auto colour = [&](const uint16_t* src, uint16_t* dst, size_t n) {
    scaleWords(src, reinterpret_cast<int16_t*>(dst), n, rule);
  };
  auto alpha = [](const uint16_t* src, uint16_t* dst, size_t n) { std::memcpy(dst, src, 2 * n); };
  writeRgbCodedRow(*this, plan, row, selectPixelStoreKernel(mask), colour, alpha);
  return kConvOk;
}

int32_t RgbScaled16SimdFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                                       uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, nullptr, raster, uint64_t{macroblockCount} * 16, options);
}

int32_t RgbScaled16SimdFromRgbWriter::writeMacroblocksOther(const uint16_t* macroblocks,
                                                            const uint16_t* alphaMacroblocks, uint8_t* raster,
                                                            uint32_t pixelCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  const uint16_t* alpha = optionFlag3 != 0 ? alphaMacroblocks : nullptr;
  return writeRow(macroblocks, alpha, raster, pixelCount, options);
}

RgbScaled16SimdFromRgbWriter* createRgbScaled16SimdFromRgbWriter(uint32_t simdLevel, bool clampFlag) {
  return makeVariantWriter<RgbScaled16SimdFromRgbWriter>(simdLevel, clampFlag);
}

}  // namespace kelzi
