#include "raster/writers/common/rgb_macroblock_rows.h"

#include <algorithm>


namespace kelzi {

RgbWriterKernels::RgbWriterKernels(WriterVariant variant)
    : clamp(isClamped(variant)),
      table(&writerKernelsOf(variant)),
      matrix(table->macroblockLineToRgb),
      bytes(table->packBytes),
      words(table->packWords) {}

int32_t RgbMacroblockWriter::beginMacroblockCall(const void* macroblocks, const void* raster,
                                                 bool scaleServed, bool threeChannels,
                                                 bool exactWidth, PixelOrder& order) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  if (!pixelOrderOf(colourLayout, order) || !scaleServed) return kConvPathUnsupported;
  if (exactWidth && optionFlag3 != 0) return kConvPathUnsupported;
  if (!threeChannels && channelsOf(order) != 4) return kConvPathUnsupported;
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  return kConvOk;
}

int32_t YccRgbMacroblockWriter::init(const RasterConversionParams& params) {
  int32_t status = RasterWriter::init(params);
  if (status == kConvOk) status = halvedChroma_.prepare(*this);
  if (status != kConvOk) initialised = 0;
  return status;
}

int32_t planReducedRgbCodedRow(RasterWriter& w, const ConvertOptions* options, uint8_t elementBytes,
                               uint32_t linePixels, MacroblockRowPlan& plan) {
  if (w.scale != 2 && w.scale != 4) return kConvLayoutUnsupported;
  ConvertOptions o = options ? *options : ConvertOptions{};
  o.splitTenBit = 0;
  const int32_t status = w.computeBlockGeometry(&o, elementBytes);
  if (status != kConvOk) return status;
  const uint32_t shift = w.scale == 2 ? 1 : 2;
  const uint32_t pad = o.lastRowPartial != 0 ? std::min<uint32_t>(w.padLines, 16) : 0;
  const uint32_t rows = (16 - pad) >> shift;
  const uint32_t halfRows = 8 >> shift;
  plan.lineCount = rows;
  plan.pixels = linePixels;
  plan.macroblockPixels = 16 >> shift;
  plan.rowSamples = 8 >> shift;
  for (uint32_t r = 0; r < rows; ++r) {
    MacroblockRowPlan::Line& line = plan.lines[r];
    line.offset = uint64_t{r} * w.rowStride * elementBytes;
    line.shift = 0;
    line.lower = r >= halfRows ? 1 : 0;
    line.blockRow = static_cast<uint8_t>(r % halfRows);
  }
  return kConvOk;
}

}  // namespace kelzi
