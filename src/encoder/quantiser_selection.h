// The quantiser choice of one selection job: a first search over the
// estimates of every index, exact bit counts at the chosen index and its two
// neighbours, and a second search among those neighbours only.
#pragma once

#include <cstdint>

#include "encoder/macroblock_coder.h"
#include "encoder/quantiser_search.h"
#include "encoder/share_columns.h"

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
  // The shares' columns, filled as the macroblocks are estimated and counted;
  // null: each search gathers its share itself.
  ShareColumns* shares = nullptr;
};

// The quantiser choice runs in four steps, so that the work on each
// macroblock can be split into contiguous ranges over any number of threads
// while each macroblock's choice stays that of its selection job (one of a
// fixed number of interleaved shares of the field, each with its own λ):
//  1. firstLambda: per selection job, the λ of the search over the estimates
//     of every index;
//  2. countAroundChoice: per macroblock, the index chosen at that λ, exact
//     counts at it and its two neighbours (its level range), and the
//     lastNonzero bounds;
//  3. secondLambda: per selection job, the λ of the search among the ranges;
//  4. applyChoice: per macroblock, the index chosen at that λ and its bits.
// Each step returns 0 or a set-up status of the search. A budget a job cannot
// meet is not an error: the frame driver's requantisation fits the field.

// Sets the search up for the arrays (no level ranges): the state that steps 1
// and 2 read.
int32_t prepareFirstSearch(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                           unsigned jobs);
int32_t firstLambda(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                    unsigned jobIndex, unsigned jobs, double& lambda);
// Macroblocks first .. end-1 of the selection numbering; lambdas by job.
void countAroundChoice(const QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                       unsigned first, unsigned end, const double* lambdas);
// Sets the search up with the level ranges: the state that steps 3 and 4 read.
int32_t prepareSecondSearch(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                            unsigned jobs);
int32_t secondLambda(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& arrays,
                     unsigned jobIndex, unsigned jobs, double& lambda);
void applyChoice(const QuantiserSearch& search, const SelectionArrays& arrays, unsigned first, unsigned end,
                 const double* lambdas);

// Exact bits (DC, levels and end of block, without the header) of macroblock
// m at index q, with the lastNonzero bounds left by the selection.
uint32_t exactMacroblockBits(const MacroblockCoding& coding, const SelectionArrays& arrays, unsigned m, unsigned q);

}  // namespace kelzi
