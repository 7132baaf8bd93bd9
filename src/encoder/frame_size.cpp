/*
 * Scales a reference frame size by macroblock count, enlarges it for alpha, then rounds and floors
 * it. The query by ID turns pixels into whole macroblocks and feeds the table's reference values
 * into that scaling, while fixed-raster IDs take their size straight from the table. A result of 0
 * means that no size applies.
 */
#include "encoder/frame_size.h"

#include "common/size_arithmetic.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

// Nearest multiple of 4096; a remainder of exactly half rounds up.
uint64_t roundToNearest4096(uint64_t bytes) {
  const uint64_t remainder = bytes % 4096;
  const uint64_t down = bytes - remainder;
  // For example, 10240 leaves a remainder of 2048 and becomes 12288, while 10239 becomes 8192.
  return remainder < 2048 ? down : down + 4096;
}

}  // namespace

AlphaAllowance codingAlphaAllowance(bool alpha, bool losslessAlpha, bool variableSize) {
  if (!alpha || (losslessAlpha && variableSize)) return AlphaAllowance::None;
  return AlphaAllowance::HalfAgain;
}

AlphaAllowance bufferAlphaAllowance(bool alpha, bool losslessAlpha, bool variableSize) {
  if (!alpha) return AlphaAllowance::None;
  return losslessAlpha && variableSize ? AlphaAllowance::RawPlane : AlphaAllowance::HalfAgain;
}

uint64_t scaledFrameBytes(uint32_t referenceFrameBytes, uint32_t referenceMacroblocks,
                          uint32_t macroblockColumns, uint32_t macroblockRows, AlphaAllowance alpha,
                          uint32_t alphaBitDepth) {
  if (referenceMacroblocks == 0) return 0;
  const uint64_t macroblocks = mulCapped(macroblockColumns, macroblockRows);
  // Multiplying before dividing keeps the fraction: 1000 bytes at 300 macroblocks scale to 2000 at
  // 600, where dividing first would give 1800.
  uint64_t bytes = mulCapped(macroblocks, referenceFrameBytes) / referenceMacroblocks;
  switch (alpha) {
    case AlphaAllowance::None:
      break;
    case AlphaAllowance::HalfAgain:
      bytes = mulCapped(bytes, 3) / 2;
      break;
    case AlphaAllowance::RawPlane:
      // At a depth of 8 this adds 256 bytes per macroblock, at 16 it adds 512.
      bytes = addCapped(bytes, mulCapped(mulCapped(alphaBitDepth, 256), macroblocks) / 8);
      break;
  }
  bytes = roundToNearest4096(bytes);
  // The floor is itself a multiple of 4096, so applying it after the rounding keeps the result
  // aligned.
  return bytes < kMinResolutionIndependentFrameBytes ? kMinResolutionIndependentFrameBytes : bytes;
}

uint64_t resolutionIndependentFrameBytes(uint32_t compressionId, uint32_t width, uint32_t height,
                                         AlphaAllowance alpha, uint32_t alphaBitDepth) {
  const RiFrameSize* reference = findRiFrameSize(compressionId);
  if (reference == nullptr) return 0;
  // Widening to 64 bits first keeps the added 15 from wrapping at widths near the 32-bit limit.
  const uint32_t columns = static_cast<uint32_t>((uint64_t{width} + 15) / 16);
  const uint32_t rows = static_cast<uint32_t>((uint64_t{height} + 15) / 16);
  return scaledFrameBytes(reference->referenceFrameBytes, reference->referenceMacroblocks, columns, rows,
                          alpha, alphaBitDepth);
}

uint32_t fixedFrameBytes(uint32_t compressionId) {
  const CompressionIdRecord* record = findCompressionRecord(compressionId);
  return record != nullptr && record->fixedRaster ? record->frameBytes : 0;
}

}  // namespace kelzi
