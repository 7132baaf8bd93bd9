// The forward BT.601 / BT.709 matrix of the YCbCr writers for RGB-coded 4:4:4
// macroblocks: one line of a macroblock's red, green and blue samples (14-bit
// scale) into 16-bit YCbCr 4:2:2 words.
//
// Each sample is taken to the 16-bit scale as (s * 4) mod 2^16; with the Q14
// rows of ForwardMatrix
//   Y  = (kR R + kG G + kB B + 8192) >> 14                   for every pixel,
//   Cb = ((bB B - bG G - bR R + 8192) >> 14) + 32768         for the even pixels,
//   Cr = ((rR R - rG G - rB B + 8192) >> 14) + 32768         (no filter: the odd
//                                                              pixel's colour is not used),
// every result saturated to 0..65535. Grey (R = G = B = s) gives Y = 4 s and
// chroma 32768 exactly.
#pragma once

#include <cstdint>

#include "raster/kernels/colour_matrices.h"

namespace kelzi {

// `pixels` pixels of r, g, b: writes `pixels` luma words and (pixels + 1) / 2
// words of Cb and of Cr. The SSE2 form gives the words of the scalar one.
using RgbCodedToYccFn = void (*)(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                                 uint32_t pixels, uint16_t* y, uint16_t* cb, uint16_t* cr);
void rgbCodedToYccScalar(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                         uint32_t pixels, uint16_t* y, uint16_t* cb, uint16_t* cr);
void rgbCodedToYccSse2(const ForwardMatrix& m, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                       uint32_t pixels, uint16_t* y, uint16_t* cb, uint16_t* cr);

}  // namespace kelzi
