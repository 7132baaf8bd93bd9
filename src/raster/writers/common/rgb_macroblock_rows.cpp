#include "raster/writers/common/rgb_macroblock_rows.h"

#include "threads/cpu_features.h"

namespace kelzi {

RgbWriterKernels::RgbWriterKernels(WriterVariant variant)
    : clamp(isClamped(variant)),
      matrix(selectMacroblockLineToRgbKernel(getCpuFeatureMask())),
      bytes(selectBytePackKernel(getCpuFeatureMask())),
      words(selectWordPackKernel(getCpuFeatureMask(), variant == WriterVariant::ClampedSse41)) {}

}  // namespace kelzi
