// Root of every object that moves samples between the codec's macroblock
// buffers and an application raster.
#pragma once

#include <cstdint>

#include "common/converter_status.h"
#include "raster/core/range_constants.h"
#include "raster/core/raster_conversion_params.h"

namespace kelzi {

// Block positions of blockOffset (units of 16 bytes = one 8-sample block row;
// an 8x8 block spans 8 units). Entries 0-7 serve 4:2:2 (and 0-5 the six-block
// 4:2:0 macroblock: Y0 Y1 Y2 Y3 Cb Cr); layout 7 also fills the 4:4:4 and
// alpha positions.
enum BlockPosition : int {
  kBlockLumaUpperLeft = 0,
  kBlockLumaUpperRight = 1,
  kBlockLumaLowerLeft = 2,
  kBlockLumaLowerRight = 3,
  kBlockCbUpper = 4,
  kBlockCbLower = 5,
  kBlockCrUpper = 6,
  kBlockCrLower = 7,
  kBlock444First = 8,   // 8-19: three components x (upper-left, upper-right, lower-left, lower-right)
  kBlock420Cb = 20,     // 20, 21: 4:2:0 Cb, Cr
  kBlock420Cr = 21,
  kBlockAlphaFirst = 22,  // 22-25: alpha upper-left, upper-right, lower-left, lower-right
  kBlockOffsetCount = 26,
};

// The description fields are inherited from RasterConversionParams, so every
// converter reads them under the same names (formatCode, width, rasterRowBytes,
// blackLevel, ...). configure() copies them and derives the values below.
class RasterConverter : public RasterConversionParams {
 public:
  RasterConverter();
  virtual ~RasterConverter();
  RasterConverter(const RasterConverter&) = delete;
  RasterConverter& operator=(const RasterConverter&) = delete;

  // Copies the description and derives the range values, the constant block and
  // the block-offset table. Returns kConvInvalidLevels, leaving the object
  // unchanged, when the levels would divide by zero or shift by a negative count:
  // whiteLevel - blackLevel must be at least 3 and chromaExcursion at least 2.
  // codedColourStep is limited to 8, the last row of the line paths' matrix table.
  int32_t configure(const RasterConversionParams& params);

  // Both pitch pairs at once: rowBytes and rasterRowBytes, planeRowBytes and
  // rasterPlaneRowBytes. Nothing is recomputed (the next call's geometry is).
  // configure(), then initialised = 1 on success (0 on failure): the init of
  // the classes that allocate nothing.
  int32_t configureAndMark(const RasterConversionParams& params);

  void setRowBytes(uint32_t rowBytesValue, uint32_t planeRowBytesValue);
  void setSecondFieldOffset(uint32_t fieldGapValue);

  uint8_t initialised = 0;      // set once init has succeeded; writes and reads return -1 before
  uint8_t elementsPerPixel = 0; // raster elements per pixel group; set by each class before its geometry
  // Geometry outputs, in raster elements (readers keep their byte pitch in
  // rowStride). 64-bit: a raster may reach several GiB.
  uint64_t fieldOffset = 0;
  uint64_t rowStride = 0;
  uint16_t blockOffset[kBlockOffsetCount] = {};

  // Derived range values (see configure()).
  uint32_t lumaRange = 0;     // whiteLevel - blackLevel
  uint32_t blackLevel32 = 0;  // blackLevel widened
  int32_t lumaShift = 0;      // kY - 2, kY = doublings of 1 that reach lumaRange
  int32_t chromaShift = 0;    // kC - 1, kC the same for chromaExcursion
  uint16_t lumaScale = 0;     // (2^(kY+14) + R/2) / R
  uint16_t lumaScaleLow = 0;  // (R/2 + 2^(kY+12)) / R
  uint16_t blackQuarter = 0;  // (blackLevel + 2) >> 2, black on the 14-bit scale
  uint16_t lumaRound = 0;     // 2^(lumaShift-1), or 0
  uint16_t chromaScale = 0;
  uint16_t chromaScaleLow = 0;
  uint16_t chromaRound = 0;
  RangeConstants rangeConstants{};
};

}  // namespace kelzi
