/*
 * Binds a variant's kernels, screens macroblock calls before any conversion, and makes a writer's
 * readiness depend on its chroma scratch as well as its base setup.
 */
#include "raster/writers/common/rgb_macroblock_rows.h"

#include <algorithm>


namespace kelzi {

// Members initialise in declaration order, so table must stay declared ahead of the three kernels
// read through it.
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
  // Set after the last refusal, so a refused call leaves the previous value.
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  return kConvOk;
}

int32_t YccRgbMacroblockWriter::init(const RasterConversionParams& params) {
  int32_t status = RasterWriter::init(params);
  if (status == kConvOk) status = halvedChroma_.prepare(*this);
  // A failed prepare must also undo the base init's success, so beginMacroblockCall then answers
  // kConvNotInitialised.
  if (status != kConvOk) initialised = 0;
  return status;
}

}  // namespace kelzi
