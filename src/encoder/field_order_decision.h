// Field order decision of 4:2:2 macroblocks (eight 8x8 blocks of 16-bit
// samples: luma 0 1 over 2 3, then Cb 4 over 5, Cr 6 over 7).
//
// A macroblock goes to field order when its lines differ more from their
// neighbours than from the lines two apart (the same field): with S1 the sum
// of adjacent-line differences and S2 that of lines two apart, over columns
// 0..3 and rows 0..5 of every luma block, field order is chosen when
// 11 * S2 < 10 * S1. Its blocks are then rearranged so that each 8x8 block
// holds one field's lines: the upper block of every column the even lines,
// the lower block the odd ones.
#pragma once

#include <cstdint>

namespace kelzi {

// Decides and rearranges `macroblocks` macroblocks in place; fieldFlags[m] is
// 1 for field order, 0 for frame order (samples unchanged).
void fieldReorderMacroblocks(int16_t* samples, uint32_t macroblocks, uint8_t* fieldFlags);

}  // namespace kelzi
