// Whole lines of 8-bit YCbCr 4:2:2 (luma samples and Cb, Cr pairs, each held
// in a 16-bit word, 0..255) to red, green and blue on the 16-bit scale through
// one of the nine Q13 matrices of the 8-bit line paths: the colour arithmetic
// that every RGB(A) family's writeLines8 shares, whatever it stores.
//
// Per chroma pair k, with chroma centred on 0 at the 16-bit scale
// (c = 257 * (v - 128): 128 gives 0, so grey stays grey):
//   tR(k) = red * cr,  tG(k) = greenFromCb * cb + greenFromCr * cr,  tB(k) = blue * cb;
// pixel 2k takes t(k); pixel 2k + 1 takes (t(k) + t(k + 1) + 1) >> 1, across
// the whole line, and t(k) itself when pair k is the line's last. With
// L = luma * lumaGain * 8192 (lumaGain 257: the byte spread over the 16-bit
// range; 256: the byte in the high half),
//   R = (L + tR + 4096) >> 13,  G = (L - tG + 4096) >> 13,  B = (L + tB + 4096) >> 13,
// each limited to 0..65535. Every intermediate fits in signed 32 bits.
// `pixels` luma words and (pixels + 1) / 2 pairs are read, `pixels` words of
// each channel written; the SIMD form gives its scalar twin's words.
#pragma once

#include <cstdint>

#include "raster/kernels/colour_matrices.h"

namespace kelzi {

using Ycc8LineToRgbFn = void (*)(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma,
                                 const uint16_t* cb, const uint16_t* cr, uint32_t pixels, uint16_t* red,
                                 uint16_t* green, uint16_t* blue);

void ycc8LineToRgbScalar(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                         const uint16_t* cr, uint32_t pixels, uint16_t* red, uint16_t* green, uint16_t* blue);
void ycc8LineToRgbSse2(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                       const uint16_t* cr, uint32_t pixels, uint16_t* red, uint16_t* green, uint16_t* blue);

// Pixels first .. pixels - 1 of the scalar form (the SIMD form's tail).
void ycc8LineToRgbFrom(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                       const uint16_t* cr, uint32_t first, uint32_t pixels, uint16_t* red, uint16_t* green,
                       uint16_t* blue);

}  // namespace kelzi
