// YCbCr 4:2:2 to RGB on the 16-bit scale: the one colour kernel of every writer
// family that turns YCbCr into RGB pixels (8-bit, 16-bit and the deeper and
// range-scaled RGB rasters).
//
// One group is 16 pixels with 8 chroma pairs. Inputs are already widened to the
// 16-bit working scale (an 8-bit code c is 256 c): luma unsigned, chroma centred
// on 0 and signed. Per chroma sample j the Q14 terms are
//   tR = red * Cr,  tG = greenFromCb * Cb + greenFromCr * Cr,  tB = blue * Cb,
// pixel 2j takes t(j), pixel 2j + 1 takes (t(j) + t(j + 1)) >> 1 (rounded down),
// pixel 15 takes t(7) (nothing is read from the next group), and
//   R = (16384 Y + tR + 8192) >> 14,  G = (16384 Y - tG + 8192) >> 14,
//   B = (16384 Y + tB + 8192) >> 14,
// each limited to 0..65535. Every sum fits in signed 32 bits.
#pragma once

#include <cstdint>

#include "raster/kernels/colour_matrices.h"

namespace kelzi {

struct YccGroup {
  alignas(16) uint16_t luma[16];
  alignas(16) int16_t cb[8];
  alignas(16) int16_t cr[8];
};

struct RgbGroup {
  alignas(16) uint16_t red[16];
  alignas(16) uint16_t green[16];
  alignas(16) uint16_t blue[16];
};

using YccToRgbKernel = void (*)(const InverseMatrix& matrix, const YccGroup& in, RgbGroup& out);

// One group of 8-bit samples, one per word (only the low 8 bits count).
struct Ycc8Group {
  alignas(16) uint16_t luma[16];
  alignas(16) uint16_t cb[8];
  alignas(16) uint16_t cr[8];
};

// The same conversion with the samples spread to the 16-bit scale by 257
// (the byte repeated in both halves of the word): Y = 257 y and C = 257 (c -
// 128), which lies beyond 16 signed bits (-32896..32639); the terms are
// formed in 32 bits, so every sum still fits.
using Ycc8ToRgb16Kernel = void (*)(const InverseMatrix& matrix, const Ycc8Group& in, RgbGroup& out);

void yccToRgbGroupScalar(const InverseMatrix& matrix, const YccGroup& in, RgbGroup& out);
void yccToRgbGroupSse2(const InverseMatrix& matrix, const YccGroup& in, RgbGroup& out);
void yccToRgbGroupAvx2(const InverseMatrix& matrix, const YccGroup& in, RgbGroup& out);
void ycc8ToRgb16GroupScalar(const InverseMatrix& matrix, const Ycc8Group& in, RgbGroup& out);
void ycc8ToRgb16GroupSse2(const InverseMatrix& matrix, const Ycc8Group& in, RgbGroup& out);
void ycc8ToRgb16GroupAvx2(const InverseMatrix& matrix, const Ycc8Group& in, RgbGroup& out);

// One line of a decoded 4:2:2 macroblock (8 luma samples of the left block, 8 of
// the right block, 8 Cb and 8 Cr samples, all on the 14-bit macroblock scale)
// widened as Y = 4 y and C = 4 c - 32768, both modulo 65536, then converted.
using MacroblockLineToRgbKernel = void (*)(const InverseMatrix& matrix, const uint16_t* lumaLeft,
                                           const uint16_t* lumaRight, const uint16_t* cb,
                                           const uint16_t* cr, RgbGroup& out);

void macroblockLineToRgbScalar(const InverseMatrix& matrix, const uint16_t* lumaLeft,
                               const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                               RgbGroup& out);
void macroblockLineToRgbSse2(const InverseMatrix& matrix, const uint16_t* lumaLeft,
                             const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                             RgbGroup& out);
void macroblockLineToRgbAvx2(const InverseMatrix& matrix, const uint16_t* lumaLeft,
                             const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                             RgbGroup& out);

}  // namespace kelzi
