// Decoding of a row's alpha layer, which follows the row's colour macroblocks
// in the same coded row: either transform-coded (per macroblock a 12-bit
// header and four luma-like blocks) or lossless (per macroblock a 4-bit header
// and codewords or raw samples, see encoder/lossless_alpha_coder.h).
//
// The alpha buffer holds, per macroblock, four 8x8 blocks of 64 values (top
// left, top right, bottom left, bottom right). Lossless samples are stored at
// the 14-bit scale the writers take (code << (14 - depth)); transform-coded
// alpha leaves dequantised coefficients for the inverse transform.
#pragma once

#include <cstdint>

#include "common/bit_reader.h"
#include "decoder/row_decoder.h"

namespace kelzi {

// Decodes `macroblocks` transform-coded alpha macroblocks into `alpha` (cleared
// here). The header is the 11-bit scale and a final bit the encoder writes;
// the blocks use the luma weights and one DC predictor for the row. 0 or -5.
int32_t decodeTransformAlphaRow(const RowDecodeSetup& setup, BitReader& reader, uint32_t macroblocks,
                                int16_t* alpha);

// Decodes `macroblocks` lossless alpha macroblocks of `depth` (8, 10 or 12)
// bits into `alpha` (cleared here). Returns 0, or -45 for damaged data: a run
// past 256 samples, a run or Rice prefix longer than any codeword has, a depth
// not served, or data running out. Nothing outside the reader's span is read.
int32_t decodeLosslessAlphaRow(BitReader& reader, unsigned depth, uint32_t macroblocks, int16_t* alpha);

}  // namespace kelzi
