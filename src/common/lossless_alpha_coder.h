// Lossless coding of an alpha plane, one 16x16 macroblock at a time.
//
// The 256 samples of a macroblock are scanned in serpentine order (even lines
// left to right, odd lines right to left). Each sample becomes a pair (mode,
// value): mode 0 codes its difference from the previous sample, mode 1 its
// difference from the straight line through the previous two; the value is
// the difference folded to an unsigned number (0, -1, 1, -2, ... -> 0, 1, 2,
// 3, ...). Runs of equal pairs become one codeword each: the mode bit, the run
// length as an Exp-Golomb code, a flag bit (1 = Rice-coded value) and the
// value, Rice-coded or in `depth` raw bits. When the codewords would not be
// shorter than the raw samples, the macroblock keeps its 256 samples instead.
//
// In the coded row every alpha macroblock starts with a 4-bit header: 1 for
// codewords, 0 for raw samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

class BigEndianBitWriter;

constexpr unsigned kAlphaMacroblockSamples = 256;
constexpr unsigned kLosslessAlphaHeaderBits = 4;

// Alpha depths the lossless form serves. A deeper sample would make a
// codeword longer than 32 bits.
inline bool losslessAlphaDepthServed(unsigned depth) { return depth == 8 || depth == 10 || depth == 12; }

// Rice parameter of a depth: 2, 3 or 4.
inline unsigned losslessAlphaRiceShift(unsigned depth) { return depth / 2 - 2; }

// The coded form of one macroblock.
struct LosslessAlphaMacroblock {
  uint32_t* codes = nullptr;    // 256 entries: codewords, right-aligned
  uint8_t* lengths = nullptr;   // 256 entries: their lengths in bits (1..31)
  uint16_t count = 0;           // codewords used
  uint8_t coded = 0;            // 1 codewords, 0 raw samples (the 4-bit header)
  uint32_t bits = 0;            // bits of the codewords, header not counted
};

// Codes one macroblock of `samples`: four 8x8 blocks (top left, top right,
// bottom left, bottom right), row-major, each sample centred on the mid level
// (code - 2^(depth-1)). `depth` must be served.
void codeLosslessAlphaMacroblock(const int16_t* samples, unsigned depth, LosslessAlphaMacroblock& out);

// Codes a row of macroblocks: codes and lengths 256 per macroblock, one header
// flag and one codeword count per macroblock. Returns the row's alpha bits,
// headers included.
uint32_t codeLosslessAlphaRow(const int16_t* samples, unsigned macroblocks, unsigned depth, uint32_t* codes,
                              uint8_t* lengths, uint8_t* flags, uint16_t* counts);

// Writes a coded row: per macroblock its 4-bit header, then its codewords.
void writeLosslessAlphaRow(BigEndianBitWriter& writer, unsigned macroblocks, const uint32_t* codes,
                           const uint8_t* lengths, const uint8_t* flags, const uint16_t* counts);

// Position of scan index i (0..255) in a macroblock of four 8x8 blocks.
inline unsigned serpentineElement(unsigned i) {
  const unsigned y = i / 16;
  const unsigned x = (y & 1) ? 15 - i % 16 : i % 16;
  return ((y >= 8 ? 2u : 0u) + (x >= 8 ? 1u : 0u)) * 64 + 8 * (y % 8) + x % 8;
}

}  // namespace kelzi
