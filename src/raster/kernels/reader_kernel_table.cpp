/*
 * Builds the table of line kernels for a CPU mask. It starts from the scalar forms and overwrites
 * entries level by level, returning at the first instruction set the CPU does not reach. Later
 * assignments win, so the order of the blocks must follow rising capability, as must the KernelIsa
 * values being compared.
 */
#include "raster/kernels/reader_kernel_table.h"

namespace kelzi {

ReaderKernels readerKernelsFor(uint32_t cpuMask) {
  ReaderKernels t;
  t.ycc8Line = unpackYcc8LineScalar;
  t.ycc8AlphaLine = unpackYcc8AlphaLineScalar;
  t.ycc16Line = unpackYcc16LineScalar;
  t.ycc16AlphaLine = unpackYcc16AlphaLineScalar;
  t.range422Line = unpackRange422Line;
  t.range444Line = unpackRange444Line;
  t.range422AlphaLine = unpackRange422AlphaLine;
  t.floatYccLine = unpackFloatYccLine;
  t.split10Line = unpackSplit10Line;
  t.rgb8ToYcc = rgb8ToYccLineScalar;
  t.rgb16ToYcc = rgb16ToYccLineScalar;
  t.rgb10in16ToYcc = rgb10in16ToYccLineScalar;
  t.rgbScaled16ToYcc = rgbScaled16ToYccLineScalar;
  t.rgb8Coded = rgb8CodedLineScalar;
  t.rgb16Coded = rgb16CodedLineScalar;
  t.rgbWordsCoded = rgbWordsCodedLineScalar;
  t.plane8Line = unpackPlane8LineScalar;
  t.plane16Line = unpackPlane16LineScalar;
  const KernelIsa top = highestKernelIsa(cpuMask);
  if (top < KernelIsa::kSse2) return t;
  // Every scalar entry set above has an SSE2 replacement, so the scalar forms stay in the table
  // only below this level.
  t.ycc8Line = unpackYcc8LineSse2;
  t.ycc8AlphaLine = unpackYcc8AlphaLineSse2;
  t.ycc16Line = unpackYcc16LineSse2;
  t.ycc16AlphaLine = unpackYcc16AlphaLineSse2;
  // The range kernels check the format on each call and pass the precise rule to their scalar
  // forms, so the choice here depends on the CPU alone.
  t.range422Line = unpackRange422LineSse2;
  t.range444Line = unpackRange444LineSse2;
  t.range422AlphaLine = unpackRange422AlphaLineSse2;
  t.floatYccLine = unpackFloatYccLineSse2;
  t.split10Line = unpackSplit10LineSse2;
  t.rgb8ToYcc = rgb8ToYccLineSse2;
  t.rgb16ToYcc = rgb16ToYccLineSse2;
  t.rgb10in16ToYcc = rgb10in16ToYccLineSse2;
  t.rgbScaled16ToYcc = rgbScaled16ToYccLineSse2;
  t.rgb8Coded = rgb8CodedLineSse2;
  t.rgb16Coded = rgb16CodedLineSse2;
  t.rgbWordsCoded = rgbWordsCodedLineSse2;
  t.plane8Line = unpackPlane8LineSse2;
  t.plane16Line = unpackPlane16LineSse2;
  if (top < KernelIsa::kSsse3) return t;
  // pshufb gathers of the three-sample alpha pixels.
  t.ycc8AlphaLine = unpackYcc8AlphaLineSsse3;
  t.ycc16AlphaLine = unpackYcc16AlphaLineSsse3;
  if (top < KernelIsa::kAvx2) return t;
  // Entries not named below keep their earlier form: SSSE3 for the two ycc alpha lines, SSE2 for
  // the range, float, split and plane lines.
  t.ycc8Line = unpackYcc8LineAvx2;
  t.ycc16Line = unpackYcc16LineAvx2;
  // Sixteen pixels a step, three-sample RGB-coded pixels included.
  t.rgb8ToYcc = rgb8ToYccLineAvx2;
  t.rgb16ToYcc = rgb16ToYccLineAvx2;
  t.rgb10in16ToYcc = rgb10in16ToYccLineAvx2;
  t.rgbScaled16ToYcc = rgbScaled16ToYccLineAvx2;
  t.rgb8Coded = rgb8CodedLineAvx2;
  t.rgb16Coded = rgb16CodedLineAvx2;
  t.rgbWordsCoded = rgbWordsCodedLineAvx2;
  return t;
}

}  // namespace kelzi
