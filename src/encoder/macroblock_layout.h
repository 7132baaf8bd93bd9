// How the blocks of a macroblock are ordered, predicted and weighted.
//
// The coefficient buffer holds a macroblock's blocks in buffer order (4:2:2:
// Y upper left, Y upper right, Y lower left, Y lower right, Cb upper, Cb
// lower, Cr upper, Cr lower; 4:2:0: four Y, Cb, Cr; 4:4:4: twelve blocks).
// The bitstream codes them in coding order and keeps one DC predictor per
// component, reset at the start of every macroblock row.
#pragma once

#include <cstdint>

#include "encoder/code_tables.h"
#include "encoder/kernels/coefficient_quantiser.h"
#include "encoder/kernels/macroblock_measure.h"
#include "encoder/kernels/weighted_magnitudes.h"
#include "tables/chroma_format.h"

namespace kelzi {

constexpr unsigned kCoefficientsPerBlock = 64;
constexpr unsigned kMaxBlocksPerMacroblock = 12;
constexpr unsigned kAlphaBlocksPerMacroblock = 4;

// Everything the coder, the bit counters and the measurement need to walk the
// blocks of one kind of macroblock.
struct MacroblockLayout {
  unsigned blocks = 0;
  uint8_t codingOrder[kMaxBlocksPerMacroblock] = {};  // buffer block of each coding position
  uint8_t predictor[kMaxBlocksPerMacroblock] = {};    // by buffer block: component 0..2
  bool lumaWeights[kMaxBlocksPerMacroblock] = {};     // by buffer block
};

// Layout of the picture macroblocks of a chroma format (1, 2 or 3).
MacroblockLayout pictureMacroblockLayout(uint32_t chromaFormat);

// Layout of a transform-coded alpha macroblock: four blocks in buffer order,
// luma weights, one predictor.
MacroblockLayout alphaMacroblockLayout();

// The code tables, weights and flags shared by every job of a frame.
struct MacroblockCoding {
  const EncoderCodeTables* tables = nullptr;
  int16_t lumaWeights[64] = {};    // quantWeight of the reciprocals, scan order
  int16_t chromaWeights[64] = {};
  MacroblockLayout layout;
  uint32_t chromaFormat = 2;
  bool fieldBitCoded = false;      // the macroblock header carries a field bit
  unsigned maxQuantIndex = kMaxQuantIndex;  // 9 where the field bit is coded
  WeightedMagnitudesFn magnitudes = weightedMagnitudesScalar;
  WeighBlocksFn weighBlocks = weighBlocksScalar;
  LevelIndicesFn levelIndices = levelIndicesScalar;
  MacroblockLevelBitsFn levelBits = macroblockLevelBitsScalar;
  // Bits of a level and the run before it, for the bit counts.
  LevelBitCosts costs;
  // The coder's pre-combined codes: a level below 64 with a zero sign bit
  // after it (plain and run forms), and the run codes, each masked to its
  // length.
  VlcCode signedLevel[2][64] = {};
  VlcCode runCode[64] = {};

  const int16_t* weightsOf(unsigned bufferBlock) const {
    return layout.lumaWeights[bufferBlock] ? lumaWeights : chromaWeights;
  }
};

// Fills the weights from the reciprocal tables and the layout from the
// chroma format; maxQuantIndex follows fieldBitCoded.
void setupMacroblockCoding(MacroblockCoding& coding, const EncoderCodeTables& tables,
                           const uint32_t* lumaReciprocals, const uint32_t* chromaReciprocals,
                           uint32_t chromaFormat, bool fieldBitCoded);

}  // namespace kelzi
