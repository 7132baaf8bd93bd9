// Variable-length coding of macroblocks, and the exact bit counts that rate
// control takes from the same rules.
#pragma once

#include <cstdint>

#include "common/bit_writer.h"
#include "encoder/macroblock_layout.h"

namespace kelzi {

constexpr unsigned kMacroblockHeaderBits = 12;

// DC predictors of one macroblock row (one per component).
struct DcPredictors {
  int32_t value[3] = {0, 0, 0};
};

// The 12-bit macroblock header: the scale 2^q (10 bits after a field bit where
// the field bit is coded, else 11 bits) and a final bit.
uint32_t macroblockHeader(const MacroblockCoding& coding, unsigned q, bool fieldOrder, bool finalBit);

// The coder and the counters read weighed coefficients: the DC as it is, the
// AC positions as signed weighted magnitudes (measureMacroblock weighs them).
//
// Codes the blocks of one macroblock (no header) in coding order: DC
// difference, the levels up to the block's lastNonzero bound, end of block.
void codeMacroblockBlocks(BigEndianBitWriter& writer, const MacroblockCoding& coding,
                          const MacroblockLayout& layout, const int16_t* coefficients, unsigned q,
                          const uint8_t* lastNonzero, DcPredictors& predictors);

// Exact bits of the AC levels and end-of-block codes of one macroblock at
// every index lo..hi (hi - lo ≤ 2), written to bits[0..hi-lo]. When
// lastNonzeroOut is given it receives, per block, the last position whose
// level at index lo is nonzero (0 when none); otherwise the levels are read
// only up to the bounds in lastNonzeroIn.
void countMacroblockBits(const MacroblockCoding& coding, const MacroblockLayout& layout,
                         const int16_t* coefficients, unsigned lo, unsigned hi, uint32_t* bits,
                         uint8_t* lastNonzeroOut, const uint8_t* lastNonzeroIn = nullptr);

// Bits of the DC differences of one macroblock, predictors carried on.
uint32_t macroblockDcBits(const MacroblockCoding& coding, const MacroblockLayout& layout,
                          const int16_t* coefficients, DcPredictors& predictors);

}  // namespace kelzi

namespace kelzi {

// One macroblock row's arrays, as the entropy coder reads them.
struct RowCodingInput {
  unsigned mbPerRow = 0;
  const int16_t* coefficients = nullptr;  // blocks x 64 per macroblock
  const uint16_t* quantIndex = nullptr;
  const uint8_t* lastNonzero = nullptr;   // blocks per macroblock
  const uint8_t* colourFlags = nullptr;   // 4:4:4: 1 = untransformed (RGB) coefficients; may be null
  const uint8_t* fieldFlags = nullptr;    // 1 = field order; may be null
  const int16_t* alphaCoefficients = nullptr;  // transform-coded alpha, or null
  const uint16_t* alphaQuantIndex = nullptr;
  const uint8_t* alphaLastNonzero = nullptr;
  const uint32_t* losslessCodes = nullptr;  // lossless alpha: 256 codewords per macroblock, or null
  const uint8_t* losslessLengths = nullptr;
  const uint8_t* losslessFlags = nullptr;
  const uint16_t* losslessCounts = nullptr;
};

// Codes one row into the `rowBytes` bytes at `row`: its macroblocks, then its
// alpha macroblocks, zero bits to a 32-bit boundary and zero bytes to the end
// of the row. Returns 0, or -17 when the codes do not fit (nothing is written
// outside the row).
int32_t codeMacroblockRow(const MacroblockCoding& coding, const RowCodingInput& in, uint8_t* row,
                          uint32_t rowBytes);

}  // namespace kelzi
