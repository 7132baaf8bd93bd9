#include "raster/writers/rgb10in16/rgb_deep_writers.h"

#include <algorithm>

#include "raster/kernels/code_words.h"
#include "raster/kernels/pixel_words.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "raster/writers/common/rgb_coded_rows.h"
#include "raster/writers/common/ycc422_writer_base.h"
#include "threads/cpu_features.h"

namespace kelzi {

namespace {

bool isDeepBitDepth(uint32_t bitDepth) { return bitDepth == 10 || bitDepth == 12; }

}  // namespace

int32_t RgbDeepSimdFromRgbWriter::writeRow(const uint16_t* macroblocks, const uint16_t* alphaMacroblocks,
                                           uint8_t* raster, uint64_t pixels, const ConvertOptions* options) {
  PixelWordOrder order;
  // Layouts without a deep word form, reduced scales and blocks not in the
  // 4:4:4 order are refused before anything is written.
  if (!pixelWordOrderOf(colourLayout, order) || scale != 1 || blockLayout != 7) return kConvPathUnsupported;
  elementsPerPixel = order.words;
  MacroblockRowPlan plan;
  const uint32_t linePixels = static_cast<uint32_t>(std::min<uint64_t>(pixels, width));
  const int32_t status = prepareMacroblockRow(*this, options, 2, linePixels, plan);
  if (status != kConvOk) return status;

  const uint32_t mask = getCpuFeatureMask();
  const TopCodeKernel code = selectTopCodeKernel(mask);
  const ClampWordsKernel clamp = selectClampWordsKernel(mask, variant_ == WriterVariant::ClampedSse41);
  const TopCodeRule rule = deepCodeRule(bitDepthBits);
  const bool clamped = isClamped(variant_);
  const uint16_t high = bitDepthBits == 12 ? 0xFEF0 : 0xFEC0;

  RgbCodedRowJob row;
  row.macroblocks = macroblocks;
  row.alphaBlocks = alphaMacroblocks;
  row.raster = raster;
  row.order = order;
  row.alphaWord = 0xFFFF;
  auto colour = [&](const uint16_t* src, uint16_t* dst, size_t n) {
    code(src, dst, n, rule);
    if (clamped) clamp(dst, n, 0x0100, high);
  };
  auto alpha = [&](const uint16_t* src, uint16_t* dst, size_t n) { code(src, dst, n, rule); };
  writeRgbCodedRow(*this, plan, row, selectPixelStoreKernel(mask), colour, alpha);
  return kConvOk;
}

int32_t RgbDeepSimdFromRgbWriter::writeMacroblocks(const uint16_t* macroblocks, uint8_t* raster, uint32_t,
                                                   uint32_t macroblockCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  return writeRow(macroblocks, nullptr, raster, uint64_t{macroblockCount} * 16, options);
}

int32_t RgbDeepSimdFromRgbWriter::writeMacroblocksOther(const uint16_t* macroblocks,
                                                        const uint16_t* alphaMacroblocks, uint8_t* raster,
                                                        uint32_t pixelCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  // Decoded alpha only when the description says the frame has it and the
  // band job hands over the buffer; anything else is opaque.
  const uint16_t* alpha = optionFlag3 != 0 ? alphaMacroblocks : nullptr;
  return writeRow(macroblocks, alpha, raster, pixelCount, options);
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

int32_t RgbDeepSimdFromRgbAltWriter::writeMacroblocks(const uint16_t*, uint8_t*, uint32_t, uint32_t,
                                                      const ConvertOptions*) {
  return kConvPathUnsupported;
}

int32_t RgbDeepSimdFromRgbAltWriter::writeMacroblocksOther(const uint16_t* macroblocks,
                                                           const uint16_t* alphaMacroblocks, uint8_t* raster,
                                                           uint32_t pixelCount, const ConvertOptions* options) {
  if (const int32_t check = checkMacroblockCall(*this, macroblocks, raster); check != kConvOk) return check;
  if (alphaMacroblocks == nullptr) return kConvNullBuffer;  // this class always stores decoded alpha
  return writeRow(macroblocks, alphaMacroblocks, raster, pixelCount, options);
}

RgbDeepSimdFromRgbWriter* createRgbDeepSimdFromRgbWriter(uint32_t simdLevel, bool clampFlag, uint32_t bitDepth) {
  if (!isDeepBitDepth(bitDepth)) return nullptr;
  return makeVariantWriter<RgbDeepSimdFromRgbWriter>(simdLevel, clampFlag, bitDepth);
}

RgbDeepSimdFromRgbAltWriter* createRgbDeepSimdFromRgbAltWriter(uint32_t simdLevel, bool clampFlag,
                                                               uint32_t bitDepth) {
  if (!isDeepBitDepth(bitDepth)) return nullptr;
  return makeVariantWriter<RgbDeepSimdFromRgbAltWriter>(simdLevel, clampFlag, bitDepth);
}

}  // namespace kelzi
