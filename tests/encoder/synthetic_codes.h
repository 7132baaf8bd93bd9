// A complete prefix-code set for coder tests that do not depend on a record:
// every AC codeword 9 bits (its entry number), every run code 6 bits, every DC
// class 4 bits, except that the end of block is the short codeword 11 (the 9-bit
// codewords 1..256 never begin with 11, so the set stays prefix-free).
#pragma once

#include <cstdint>

#include "encoder/code_tables.h"
#include "support/coded_row_parser.h"

namespace kelzi::test {

struct SyntheticCodes {
  uint32_t levelCodes[129];
  uint32_t levelRunCodes[128];
  uint16_t runCodes[63];
  uint16_t dcCodes[14];
  unsigned depth;

  explicit SyntheticCodes(unsigned codedDepth) : depth(codedDepth) {
    levelCodes[0] = (3u << 8) | 2;  // "11"
    for (uint32_t e = 1; e < 129; ++e) levelCodes[e] = (e << 8) | 9;          
    for (uint32_t e = 0; e < 128; ++e) levelRunCodes[e] = ((129 + e) << 8) | 9;
    runCodes[0] = 0;
    for (uint16_t r = 1; r < 63; ++r) runCodes[r] = static_cast<uint16_t>((r << 4) | 6);
    for (uint16_t k = 0; k < 14; ++k) dcCodes[k] = static_cast<uint16_t>((k << 8) | 4);
    if (codedDepth == 8) dcCodes[12] = dcCodes[13] = 0;
  }

  CodewordTableView view() const { return {levelCodes, levelRunCodes, runCodes, dcCodes, depth}; }
  RawCodewords raw() const { return {levelCodes, levelRunCodes, runCodes, dcCodes, depth}; }
};

}  // namespace kelzi::test
