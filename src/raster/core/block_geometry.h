// Line and sample stepping of a writer's macroblock-to-raster conversion,
// recomputed before every conversion call.
#pragma once

#include <cstdint>

#include "raster/core/convert_options.h"

namespace kelzi {

class RasterConverter;

// Frame-layout groups: A = {1, 2, 64}, B = {4, 128}, C = {8, 256},
// D = {16, 512}, E = {32, 1024}; None for any other code.
enum class LayoutGroup { None, A, B, C, D, E };
LayoutGroup layoutGroupOf(uint32_t frameLayout);

// The stepping members a writer's kernels follow (rowStride and fieldOffset, the
// other two outputs, live in RasterConverter). The values below are those after
// construction; computeBlockGeometry sets its own defaults at every call.
struct BlockGeometry {
  uint16_t extraPasses = 0;     // the line loop runs extraPasses + 1 times per macroblock
  uint16_t upperLines = 0;      // lines of the upper half (from the upper blocks)
  uint16_t lowerLines = 0;      // lines of the lower half; the loop runs below upperLines + lowerLines
  uint16_t lineStep = 1;        // increment of the macroblock line index
  uint16_t sampleStep = 1;      // increment of the sample index along a block row
  uint16_t fieldParity = 0;     // (line + fieldParity) & 1: 0 first field, 1 second (at fieldOffset)
  uint16_t lineDivisor = 1;     // line L lands on row L / lineDivisor of its field (1, 2 or 4)
  uint16_t startLine = 0;       // first macroblock line index
  uint16_t lineSpacing = 0;     // raster rows per written line
  uint16_t sourceRowShift = 0;  // block row of line L starts (8 * L) >> sourceRowShift samples in
  uint16_t mbElements = 0;      // raster elements per macroblock column
  uint8_t halfColumnFlag = 0;   // group E at reduced scale in field mode
  uint8_t upperFieldSelect = 0; // field mode: field of the upper-half lines (0 first, 1 second)
  uint8_t lowerFieldSelect = 0; // field mode: field of the lower-half lines
};

// Computes the geometry of `converter` (its description, elementsPerPixel and
// blockLayout) for one call: writes converter.rowStride, converter.fieldOffset
// and every member of `geometry`. `options` may be
// null (read as all zero). elementBytes is the size of one raster element as the
// class counts it (1 for 8-bit and packed rasters, 2 for 16-bit, 4 for float).
// Returns 0, or kConvLayoutUnsupported for elementBytes 0 (nothing is written).
int32_t computeBlockGeometry(RasterConverter& converter, BlockGeometry& geometry,
                             const ConvertOptions* options, uint8_t elementBytes);

}  // namespace kelzi
