// The decoder-side writers' pixel kernels, one table per processor: colour
// steps and matrices, the packers and stores of every output family.
#pragma once

#include <cstdint>

#include "cpu/kernel_dispatch.h"
#include "raster/kernels/code_words.h"
#include "raster/kernels/colour_step.h"
#include "raster/kernels/float_scale.h"
#include "raster/kernels/line8_widen.h"
#include "raster/kernels/packed10_packers.h"
#include "raster/kernels/pixel_words.h"
#include "raster/kernels/planar_pack.h"
#include "raster/kernels/range_scale.h"
#include "raster/kernels/rgb16_pixel_stores.h"
#include "raster/kernels/rgb_coded_to_ycc.h"
#include "raster/kernels/rgb_pixel_pack.h"
#include "raster/kernels/sample_narrow.h"
#include "raster/kernels/split10_pack.h"
#include "raster/kernels/ycc422_kernels.h"
#include "raster/kernels/ycc8_line_to_rgb.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/kernels/ycc_to_rgb.h"

namespace kelzi {

// One function pointer per pixel operation, so that callers need not know which instruction set
// was chosen. Scalar and SIMD forms of an operation share its pointer type and can replace each
// other. A default-constructed table holds only nulls and cannot be called until writerKernelsFor
// has filled it.
struct WriterKernels {
  ColourStepPairsFn colourStepPairs = nullptr;
  YccToRgbKernel yccToRgbGroup = nullptr;
  Ycc8ToRgb16Kernel ycc8ToRgb16Group = nullptr;
  MacroblockLineToRgbKernel macroblockLineToRgb = nullptr;
  PackYcc8Fn packYcc8 = nullptr;
  PackYcc16Fn packYcc16 = nullptr;
  PackYcc8MacroblocksFn packYcc8Macroblocks = nullptr;
  PackYcc16MacroblocksFn packYcc16Macroblocks = nullptr;
  PackedCodes10Fn packedCodes10 = nullptr;
  PackLine10Fn packLine10 = nullptr;
  // The two planar packers have the same type, so the compiler will not notice if their
  // assignments are swapped.
  PackPlanar10Fn packPlanar10To8 = nullptr;
  PackPlanar10Fn packPlanar10To16 = nullptr;
  WidenLine8Fn widenLine8 = nullptr;
  Ycc8LineToRgbFn ycc8LineToRgb = nullptr;
  Split10Kernel packSplit10 = nullptr;
  FloatKernel scaleFloat = nullptr;
  RangeScaleKernel rangeScaleWords = nullptr;
  YccRangeScaleKernel scaleYccRange = nullptr;
  TopCodeKernel topCodeWords = nullptr;
  ClampWordsKernel clampWords = nullptr;
  NarrowSamples8Fn narrowSamples8 = nullptr;
  BytePackKernel packBytes = nullptr;
  WordPackKernel packWords = nullptr;
  PixelStoreKernel storePixelWords = nullptr;
  // These two also share a type; only the field name tells the alpha positions apart.
  Interleave4x16Kernel interleave4x16AlphaLast = nullptr;
  Interleave4x16Kernel interleave4x16AlphaFirst = nullptr;
  RgbCodedToYccFn rgbCodedToYcc = nullptr;
};

// Returns a complete table by value. The choice depends on the mask passed in, so a lower mask
// yields a lower-level table.
WriterKernels writerKernelsFor(uint32_t cpuMask);

using WriterKernelTables = KernelTables<WriterKernels, writerKernelsFor>;

// Returns a reference, so fetching the table does not copy its pointers.
inline const WriterKernels& writerKernels() { return WriterKernelTables::current(); }

}  // namespace kelzi
