// What the job phases of one frame encoder share: the coding set-up and the
// per-frame arrays, all macroblocks of the frame in row-major order, field 0
// first. With a transform-coded alpha plane, the per-macroblock arrays hold
// the alpha macroblocks after the picture's (the quantiser search numbers
// them so). Each job writes only the rows or macroblocks its parameters give.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "encoder/bit_cost_estimator.h"
#include "encoder/macroblock_layout.h"
#include "encoder/quantiser_selection.h"
#include "encoder/search_handout.h"
#include "encoder/share_columns.h"
#include "encoder/shared_row_estimates.h"
#include "threads/os/wait_word.h"

namespace kelzi {

struct FrameWork {
  MacroblockCoding coding;
  BitCostModel model;
  uint32_t fields = 1;
  uint32_t rowsPerField = 0;
  uint32_t mbPerRow = 0;
  bool alpha = false;          // a transform-coded alpha plane
  bool losslessAlpha = false;  // a losslessly coded alpha plane
  unsigned alphaDepth = 10;    // its sample depth

  std::vector<int16_t> coefficients, alphaCoefficients;
  std::vector<uint16_t> histogram, bitCost, dcBits, quantIndex, macroblockBits;
  std::vector<uint8_t> lastNonzero, alphaLastNonzero, levelRanges, colourFlags, fieldFlags;
  std::vector<uint32_t> rowOffsets, rowSizes;
  // The selection shares' columns, one set per field, and the selection
  // jobs of each field.
  std::vector<ShareColumns> shares;
  unsigned selectionJobs = 1;
  // The picture rows' estimates, shared out at the end of the transform phase
  // (see SharedRowEstimates).
  SharedRowEstimates rowEstimates;
  // The rows were sized from the shares' row sums: each coding job gives the
  // macroblocks of its rows their final index (quantIndex, macroblockBits)
  // before it codes them. False: the final choice phase has done it.
  bool choiceDeferred = false;
  // The searches run within the counting run: the first by its jobs before
  // they count, the second by its threads once every job has ended
  // (countsEnded of countJobs; countsWord is signalled when the last ends).
  SearchHandout firstSearches, secondSearches;
  std::atomic<uint32_t> countsEnded{0};
  uint32_t countJobs = 0;
  os::OsWaitWord countsWord;
  // The λ of each selection job (field * jobs per field + job) of both searches.
  std::vector<double> firstLambdas, secondLambdas;
  // Lossless alpha: the centred samples are held in alphaCoefficients; per
  // macroblock 256 codewords and lengths, the 4-bit header flag and the
  // codeword count; per row the alpha bits (headers included).
  std::vector<uint32_t> losslessCodes, alphaRowBits;
  std::vector<uint8_t> losslessLengths, losslessFlags;
  std::vector<uint16_t> losslessCounts;

  // Picture macroblocks of the frame (alpha ones not counted).
  size_t pictureMacroblocks() const { return size_t{fields} * rowsPerField * mbPerRow; }
  // Sizes every array for the geometry; false when memory is short.
  bool allocate();
  // The selection view of one field's macroblocks (with the alpha plane when there is one).
  SelectionArrays fieldArrays(uint32_t field);
};

}  // namespace kelzi
