/*
 * Builds the tables by which the coder, the bit counters and the measurement walk a macroblock.
 * The layout functions give block order, predictors and the choice of weights;
 * setupMacroblockCoding adds the weights, the kernels from encoderKernels() and codes prepared so
 * that the coder can join them with shifts and ORs. It must run before coding, as signedLevel and
 * runCode start out empty.
 */
#include "encoder/macroblock_layout.h"

#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

namespace {

void fill(MacroblockLayout& layout, const uint8_t* order, const uint8_t* predictor, bool allLuma) {
  for (unsigned i = 0; i < layout.blocks; ++i) {
    layout.codingOrder[i] = order ? order[i] : static_cast<uint8_t>(i);
    layout.predictor[i] = predictor[i];
    layout.lumaWeights[i] = allLuma || i < 4;
  }
}

}  // namespace

MacroblockLayout pictureMacroblockLayout(uint32_t chromaFormat) {
  // Coding position 2 takes buffer block 4, the first Cb block, so chroma comes between the luma
  // pairs. Within each component the buffer order is kept.
  static const uint8_t order422[8] = {0, 1, 4, 6, 2, 3, 5, 7};
  static const uint8_t predictor422[8] = {0, 0, 0, 0, 1, 1, 2, 2};
  static const uint8_t order420[6] = {0, 1, 4, 5, 2, 3};
  static const uint8_t predictor420[6] = {0, 0, 0, 0, 1, 2};
  static const uint8_t predictor444[12] = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2};
  MacroblockLayout layout;
  layout.blocks = blocksPerMacroblock(chromaFormat);
  switch (chromaFormat) {
    case 2: fill(layout, order422, predictor422, false); break;
    case 1: fill(layout, order420, predictor420, false); break;
    case 3: fill(layout, nullptr, predictor444, true); break;
    default: break;
  }
  return layout;
}

MacroblockLayout alphaMacroblockLayout() {
  MacroblockLayout layout;
  layout.blocks = kAlphaBlocksPerMacroblock;
  for (unsigned i = 0; i < kAlphaBlocksPerMacroblock; ++i) {
    layout.codingOrder[i] = static_cast<uint8_t>(i);
    layout.predictor[i] = 0;
    layout.lumaWeights[i] = true;
  }
  return layout;
}

void setupMacroblockCoding(MacroblockCoding& coding, const EncoderCodeTables& tables,
                           const uint32_t* lumaReciprocals, const uint32_t* chromaReciprocals,
                           uint32_t chromaFormat, bool fieldBitCoded) {
  // Only the address is kept, so the tables must outlive coding.
  coding.tables = &tables;
  for (unsigned k = 0; k < 64; ++k) {
    coding.lumaWeights[k] = quantWeight(lumaReciprocals[k]);
    coding.chromaWeights[k] = quantWeight(chromaReciprocals[k]);
  }
  coding.layout = pictureMacroblockLayout(chromaFormat);
  coding.chromaFormat = chromaFormat;
  coding.fieldBitCoded = fieldBitCoded;
  // The 10-bit scale field of a field-coded header cannot hold 2^10.
  coding.maxQuantIndex = fieldBitCoded ? kMaxQuantIndex - 1 : kMaxQuantIndex;
  const EncoderKernels& kernels = encoderKernels();
  coding.magnitudes = kernels.weightedMagnitudes;
  coding.weighBlocks = kernels.weighBlocks;
  coding.levelIndices = kernels.levelIndices;
  coding.levelBits = kernels.macroblockLevelBits;
  // Entry 128 is used twice, as the last of row 0 and the first of row 1; the highest index read
  // is 256.
  for (unsigned x = 0; x < 129; ++x) {
    coding.costs.level[0][x] = tables.levelBits[x];
    coding.costs.level[1][x] = tables.levelBits[128 + x];
  }
  for (unsigned r = 1; r < 63; ++r) coding.costs.run[r] = tables.runBits[r];
  // Bits above a code's length would spill into its neighbour when codes are joined. A length of 3
  // keeps bits & 7; a length of 32 skips the shift, which would be undefined.
  const auto masked = [](const VlcCode& c) {
    return c.length >= 32 ? c.bits : c.bits & ((uint32_t{1} << c.length) - 1);
  };
  for (unsigned l = 1; l < 64; ++l) {
    // The shift frees bit 0 for the sign: code 101 of length 3 becomes 1010 of length 4.
    coding.signedLevel[0][l] = VlcCode{masked(tables.level[l]) << 1, static_cast<uint8_t>(tables.level[l].length + 1)};
    coding.signedLevel[1][l] =
        VlcCode{masked(tables.levelRun[l]) << 1, static_cast<uint8_t>(tables.levelRun[l].length + 1)};
  }
  // Run 0 keeps its empty default code, which the coder relies on.
  for (unsigned r = 1; r < 63; ++r) coding.runCode[r] = VlcCode{masked(tables.run[r]), tables.run[r].length};
}

}  // namespace kelzi
