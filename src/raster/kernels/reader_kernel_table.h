// The encoder-side readers' line kernels, one table per processor: interleaved
// YCbCr 4:2:2 lines unpacked, RGB(A) lines through the forward colour matrix,
// RGB-coded lines copied to component lines, and lines of planar rasters.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "raster/kernels/float_unpack.h"
#include "raster/kernels/plane_unpack.h"
#include "raster/kernels/range_unpack.h"
#include "raster/kernels/rgb_coded_unpack.h"
#include "raster/kernels/rgb_to_ycc.h"
#include "raster/kernels/split10_unpack.h"
#include "raster/kernels/ycc422_unpack.h"

namespace kelzi {

struct ReaderKernels {
  Ycc422LineKernel ycc8Line = nullptr;
  Ycc422LineKernel ycc8AlphaLine = nullptr;
  Ycc422LineKernel ycc16Line = nullptr;
  Ycc422LineKernel ycc16AlphaLine = nullptr;
  RangeUnpackKernel range422Line = nullptr;
  RangeUnpackKernel range444Line = nullptr;
  RangeUnpackKernel range422AlphaLine = nullptr;
  FloatUnpackKernel floatYccLine = nullptr;
  Split10UnpackKernel split10Line = nullptr;
  RgbToYccKernel rgb8ToYcc = nullptr;
  RgbToYccKernel rgb16ToYcc = nullptr;
  RgbToYccKernel rgb10in16ToYcc = nullptr;
  RgbToYccKernel rgbScaled16ToYcc = nullptr;
  RgbCodedKernel rgb8Coded = nullptr;
  RgbCodedKernel rgb16Coded = nullptr;
  RgbCodedKernel rgbWordsCoded = nullptr;
  PlaneUnpackKernel plane8Line = nullptr;
  PlaneUnpackKernel plane16Line = nullptr;
};

ReaderKernels readerKernelsFor(uint32_t cpuMask);

using ReaderKernelTables = KernelTables<ReaderKernels, readerKernelsFor>;

inline const ReaderKernels& readerKernels() { return ReaderKernelTables::current(); }

}  // namespace kelzi
