// Doubling of halved chroma blocks inside decoded 4:2:2 macroblocks, before a
// writer reads them: chroma form 32 holds each component's chroma halved
// horizontally, form 8 halved vertically, in one block per component (Cr in
// the upper Cr block, Cb in the upper Cb block). Each input block is read as two
// sequences of eight 4-sample quads
//   L = B0[0..3] B1[0..3] B2[0..3] B3[0..3] B3[4..7] B2[4..7] B1[4..7] B0[4..7]
//   R = B4[0..3] B5[0..3] B6[0..3] B7[0..3] B7[4..7] B6[4..7] B5[4..7] B4[4..7]
// and yields the component's upper and lower blocks; in-between samples are
// averages rounded up, and every value written has its low 6 bits cleared.
// Only the four chroma blocks of each macroblock are read and written.
#pragma once

#include <cstdint>

namespace kelzi {

inline constexpr uint32_t kChromaHalvedAcross = 32;  // horizontally halved chroma
inline constexpr uint32_t kChromaHalvedDown = 8;     // vertically halved chroma

// Block positions (in 8-sample block rows, as RasterConverter::blockOffset).
struct ChromaBlockOffsets {
  uint16_t cbUpper, cbLower, crUpper, crLower;
};

// Doubles `count` macroblocks, `stride` samples apart, in place. holdLastChroma
// repeats the last sample of a horizontally doubled row's left half instead of
// averaging it with the right half's first. Other forms leave the buffer alone.
void doubleHalvedChroma(uint16_t* macroblocks, uint32_t count, uint32_t stride, uint32_t form,
                        const ChromaBlockOffsets& offsets, bool holdLastChroma);

}  // namespace kelzi
