/*
 * Builds a kernel table in layers. Each entry first gets its scalar form, then each
 * instruction-set level that the mask reaches overwrites the entries it has its own form for. The
 * function returns at the first level not reached, so an entry that a higher level leaves alone
 * keeps the form from below: with AVX2, packSplit10 is still the SSE4.1 one and packYcc8 the SSE2
 * one.
 */
#include "raster/kernels/writer_kernel_table.h"

namespace kelzi {

WriterKernels writerKernelsFor(uint32_t cpuMask) {
  WriterKernels t;
  // The table's fields start as null, so this block must cover every one of them; a new kernel
  // needs its scalar line here even if a SIMD form exists.
  t.colourStepPairs = colourStepPairsScalar;
  t.yccToRgbGroup = yccToRgbGroupScalar;
  t.ycc8ToRgb16Group = ycc8ToRgb16GroupScalar;
  t.macroblockLineToRgb = macroblockLineToRgbScalar;
  t.packYcc8 = packYcc8Scalar;
  t.packYcc16 = packYcc16Scalar;
  t.packYcc8Macroblocks = packYcc8MacroblocksScalar;
  t.packYcc16Macroblocks = packYcc16MacroblocksScalar;
  t.packedCodes10 = packedCodes10Scalar;
  t.packLine10 = packLine10Scalar;
  t.packPlanar10To8 = packPlanar10To8Scalar;
  t.packPlanar10To16 = packPlanar10To16Scalar;
  t.widenLine8 = widenLine8Scalar;
  t.ycc8LineToRgb = ycc8LineToRgbScalar;
  t.packSplit10 = packSplit10Scalar;
  t.scaleFloat = scaleFloatScalar;
  t.rangeScaleWords = rangeScaleWordsScalar;
  t.scaleYccRange = scaleYccRangeScalar;
  t.topCodeWords = topCodeWordsScalar;
  t.clampWords = clampWordsScalar;
  t.narrowSamples8 = narrowSamples8Scalar;
  t.packBytes = packBytesScalar;
  t.packWords = packWordsScalar;
  t.storePixelWords = storePixelWordsScalar;
  t.interleave4x16AlphaLast = interleave4x16AlphaLastScalar;
  t.interleave4x16AlphaFirst = interleave4x16AlphaFirstScalar;
  t.rgbCodedToYcc = rgbCodedToYccScalar;
  // The early returns compare levels with <, which relies on KernelIsa values rising from SSE2
  // through SSE4.1 to AVX2.
  const KernelIsa top = highestKernelIsa(cpuMask);
  if (top < KernelIsa::kSse2) return t;
  t.colourStepPairs = colourStepPairsSse2;
  t.yccToRgbGroup = yccToRgbGroupSse2;
  t.ycc8ToRgb16Group = ycc8ToRgb16GroupSse2;
  t.macroblockLineToRgb = macroblockLineToRgbSse2;
  t.packYcc8 = packYcc8Sse2;
  t.packYcc16 = packYcc16Sse2;
  t.packYcc8Macroblocks = packYcc8MacroblocksSse2;
  t.packYcc16Macroblocks = packYcc16MacroblocksSse2;
  t.packedCodes10 = packedCodes10Sse2;
  t.packLine10 = packLine10Sse2;
  t.packPlanar10To8 = packPlanar10To8Sse2;
  t.packPlanar10To16 = packPlanar10To16Sse2;
  t.widenLine8 = widenLine8Sse2;
  t.ycc8LineToRgb = ycc8LineToRgbSse2;
  t.packSplit10 = packSplit10Sse2;
  t.scaleFloat = scaleFloatSse2;
  t.rangeScaleWords = rangeScaleWordsSse2;
  t.scaleYccRange = scaleYccRangeSse2;
  t.topCodeWords = topCodeWordsSse2;
  t.clampWords = clampWordsSse2;
  t.narrowSamples8 = narrowSamples8Sse2;
  t.packBytes = packBytesSse2;
  t.packWords = packWordsSse2;
  t.storePixelWords = storePixelWordsSse2;
  t.interleave4x16AlphaLast = interleave4x16AlphaLastSse2;
  t.interleave4x16AlphaFirst = interleave4x16AlphaFirstSse2;
  t.rgbCodedToYcc = rgbCodedToYccSse2;
  // The blocks must stay in rising order, because a later assignment replaces an earlier one.
  if (top < KernelIsa::kSse41) return t;
  // Unsigned word minimum and maximum for the legal-range clamps.
  t.packSplit10 = packSplit10Sse41;
  t.clampWords = clampWordsSse41;
  t.packWords = packWordsSse41;
  if (top < KernelIsa::kAvx2) return t;
  // A whole colour group in one register per channel.
  t.yccToRgbGroup = yccToRgbGroupAvx2;
  t.ycc8ToRgb16Group = ycc8ToRgb16GroupAvx2;
  t.macroblockLineToRgb = macroblockLineToRgbAvx2;
  return t;
}

}  // namespace kelzi
