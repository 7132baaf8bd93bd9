// Test-only reader of the coded macroblock-row syntax, written from the
// bitstream rules independently of the encoder: it matches codewords bit by
// bit against the record's raw codeword arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelzi::test {

struct RawCodewords {
  const uint32_t* levelCodes = nullptr;     // 129 entries, (code << 8) | length
  const uint32_t* levelRunCodes = nullptr;  // 128 entries
  const uint16_t* runCodes = nullptr;       // 63 entries, (code << 4) | length
  const uint16_t* dcCodes = nullptr;        // 14 entries, (code << 8) | length
  unsigned codedDepth = 10;
};

struct ParsedBlock {
  int32_t dcDifference = 0;
  int32_t levels[64] = {};  // signed level per scan position (0 = DC slot, unused)
};

struct ParsedMacroblock {
  uint32_t scaleField = 0;  // the 10 or 11 scale bits
  bool fieldBit = false;
  bool finalBit = false;
  std::vector<ParsedBlock> blocks;  // in coding order
};

struct ParsedRow {
  std::vector<ParsedMacroblock> macroblocks;
  std::vector<ParsedMacroblock> alphaMacroblocks;
  uint64_t bitsUsed = 0;       // up to the end of the last code
  bool trailingZero = true;    // every bit after the last code, up to the end, is 0
  std::string error;           // empty when the row parsed
};

// Parses `macroblocks` macroblocks of `blocks` blocks (then as many alpha
// macroblocks of 4 blocks when `alpha` is set) from `bytes` bytes.
ParsedRow parseCodedRow(const RawCodewords& codes, const uint8_t* data, size_t bytes, unsigned macroblocks,
                        unsigned blocks, bool fieldBitCoded, bool alpha = false);

}  // namespace kelzi::test
