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

// The same step on the reduced blocks of frame pictures at half (scale 2) or
// quarter (scale 4) size, where a block keeps its rows of 4 or 2 samples one
// after another from the slot's start. Only form 8 is conditioned (form 32 is
// read as it stands at these sizes). Samples are taken at 8 bits (x >> 6),
// in-between rows are means of those values rounded up, and every sample
// written is its 8-bit value shifted back.
//   Half size: the upper Cr block's rows r0..r3 hold the macroblock's Cr and
//   the lower Cr block's rows q0..q3 its Cb; they become
//     upper Cr  r0, (r0+r1), r1, (r1+r2)    lower Cr  r2, (r2+r3), r3, r3
//     upper Cb  q0, q0, (q0+q1), q1         lower Cb  (q1+q2), q2, (q2+q3), q3
//   and the rest of the four slots keeps its samples.
//   Quarter size: each Cb block's two rows a, b become (a+b), b in the upper
//   Cb block and (a+b), (a+b) in the lower; the Cr blocks are left alone.
// Each macroblock is conditioned within its own four chroma blocks, every
// input row read before that macroblock's first store.
void conditionReducedHalvedChroma(uint16_t* macroblocks, uint32_t count, uint32_t stride, uint32_t scale,
                                  const ChromaBlockOffsets& offsets);

}  // namespace kelzi
