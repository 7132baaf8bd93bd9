/*
 * Sizes the arrays that the phases share and gives out views of one field's part of them. The
 * geometry, block count and alpha flags must be set before allocation, because the lengths and the
 * view offsets are computed from them. A view holds raw pointers into the vectors, so it must be
 * taken again after they are reallocated.
 */
#include "encoder/frame_work.h"

#include <new>

#include "common/lossless_alpha_coder.h"

namespace kelzi {

bool FrameWork::allocate() {
  const size_t mbs = pictureMacroblocks();
  const size_t rows = size_t{fields} * rowsPerField;
  const size_t blocks = coding.layout.blocks;
  // Alpha macroblock i sits at index mbs + i of the arrays sized by this count.
  const size_t all = alpha ? 2 * mbs : mbs;
  try {
    coefficients.assign(mbs * blocks * kCoefficientsPerBlock, 0);
    alphaCoefficients.assign(alpha || losslessAlpha ? mbs * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock : 0, 0);
    losslessCodes.assign(losslessAlpha ? mbs * kAlphaMacroblockSamples : 0, 0);
    losslessLengths.assign(losslessAlpha ? mbs * kAlphaMacroblockSamples : 0, 0);
    losslessFlags.assign(losslessAlpha ? mbs : 0, 0);
    losslessCounts.assign(losslessAlpha ? mbs : 0, 0);
    alphaRowBits.assign(losslessAlpha ? rows : 0, 0);
    alphaLastNonzero.assign(alpha ? mbs * kAlphaBlocksPerMacroblock : 0, 0);
    histogram.assign(all * kHistogramWords, 0);
    bitCost.assign(all * kBitCostWords, 0);
    dcBits.assign(all, 0);
    quantIndex.assign(all, 0);
    macroblockBits.assign(all, 0);
    lastNonzero.assign(mbs * blocks, 0);
    levelRanges.assign(all * 2, 0);
    colourFlags.assign(mbs, 0);
    fieldFlags.assign(mbs, 0);
    rowOffsets.assign(rows, 0);
    rowSizes.assign(rows, 0);
  } catch (const std::bad_alloc&) {
    // Nothing is rolled back: arrays before the failing one already have their new size and later
    // ones keep the old, so the object needs a successful call before use.
    return false;
  }
  return true;
}

SelectionArrays FrameWork::fieldArrays(uint32_t field) {
  const size_t count = size_t{rowsPerField} * mbPerRow;
  // With 34 rows of 120 macroblocks, field 1 starts at macroblock 4080, and each array multiplies
  // that by its own entries per macroblock.
  const size_t first = field * count;
  const size_t blocks = coding.layout.blocks;
  SelectionArrays a;
  a.coefficients = coefficients.data() + first * blocks * kCoefficientsPerBlock;
  a.bitCost = bitCost.data() + first * kBitCostWords;
  a.quantIndex = quantIndex.data() + first;
  a.macroblockBits = macroblockBits.data() + first;
  a.dcBits = dcBits.data() + first;
  a.lastNonzero = lastNonzero.data() + first * blocks;
  a.levelRanges = levelRanges.data() + first * 2;
  a.pictureMacroblocks = static_cast<unsigned>(count);
  a.shares = field < shares.size() ? &shares[field] : nullptr;
  // With one field, count equals the frame's macroblocks, so the bit-cost and index pointers set
  // above reach the alpha entries from index count onwards.
  if (alpha) {  // alpha planes come only with one-field frames
    a.alphaCoefficients = alphaCoefficients.data();
    a.alphaLastNonzero = alphaLastNonzero.data();
  }
  return a;
}

}  // namespace kelzi
