#include "raster/writers/common/rgb_macroblock_rows.h"

#include "threads/cpu_features.h"

namespace kelzi {

RgbWriterKernels::RgbWriterKernels(WriterVariant variant)
    : clamp(isClamped(variant)),
      matrix(selectMacroblockLineToRgbKernel(getCpuFeatureMask())),
      bytes(selectBytePackKernel(getCpuFeatureMask())),
      words(selectWordPackKernel(getCpuFeatureMask(), variant == WriterVariant::ClampedSse41)) {}

int32_t RgbMacroblockWriter::beginMacroblockCall(const void* macroblocks, const void* raster,
                                                 bool scaleServed, bool threeChannels,
                                                 PixelOrder& order) {
  if (!initialised) return kConvNotInitialised;
  if (macroblocks == nullptr || raster == nullptr) return kConvNullBuffer;
  if (!pixelOrderOf(colourLayout, order) || !scaleServed) return kConvPathUnsupported;
  if (!threeChannels && channelsOf(order) != 4) return kConvPathUnsupported;
  elementsPerPixel = static_cast<uint8_t>(channelsOf(order));
  return kConvOk;
}

}  // namespace kelzi
