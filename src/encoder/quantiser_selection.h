// The quantiser choice of one selection job: a first search over the
// estimates of every index, exact bit counts at the chosen index and its two
// neighbours, and a second search among those neighbours only.
#pragma once

#include <cstdint>

#include "encoder/macroblock_coder.h"
#include "encoder/quantiser_search.h"

namespace kelzi {

// The per-macroblock arrays of the picture (and, with a transform-coded alpha
// plane, the alpha macroblocks as their continuation: bitCost, quantIndex,
// macroblockBits, dcBits and levelRanges run on past the picture's entries;
// the alpha coefficients and lastNonzero bounds are separate arrays).
struct SelectionArrays {
  const int16_t* coefficients = nullptr;   // blocks x 64 per macroblock
  uint16_t* bitCost = nullptr;             // 16 words per macroblock
  uint16_t* quantIndex = nullptr;
  uint16_t* macroblockBits = nullptr;      // without the 12-bit header
  const uint16_t* dcBits = nullptr;
  uint8_t* lastNonzero = nullptr;          // blocks per macroblock
  uint8_t* levelRanges = nullptr;          // two bytes per macroblock
  const int16_t* alphaCoefficients = nullptr;  // 4 x 64 per macroblock, or null
  uint8_t* alphaLastNonzero = nullptr;
  unsigned pictureMacroblocks = 0;         // rows x mbPerRow of the picture
};

// Runs both passes of job `jobIndex` of `jobs`. A budget the job cannot meet
// is not an error: the frame driver's requantisation fits the field. Returns
// 0 or a set-up status of the search.
int32_t selectQuantisers(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                         unsigned jobIndex, unsigned jobs);

// Exact bits (DC, levels and end of block, without the header) of macroblock
// m at index q, with the lastNonzero bounds left by the selection.
uint32_t exactMacroblockBits(const MacroblockCoding& coding, const SelectionArrays& arrays, unsigned m, unsigned q);

}  // namespace kelzi
