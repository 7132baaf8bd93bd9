// The colour transform of 4:4:4 coefficient macroblocks (12 blocks of 64 signed
// 16-bit coefficients; blocks 0, 1, 6, 7 hold component 0, blocks 2, 3, 8, 9
// component 1, blocks 4, 5, 10, 11 component 2). Coefficient i of the blocks of
// each group (0, 2, 4), (1, 3, 5), (6, 8, 10), (7, 9, 11) forms one triple.
//
// Forward (R, G, B) -> (Y, Cb, Cr) in Q14 with halves rounded up; results
// outside -4096..4095 are clamped and set the macroblock's flag to 1 (else 0).
// Inverse (Y, Cb, Cr) -> (R, G, B), only for macroblocks whose flag is non-zero:
// R = Y + floor((25226 Cr + 8192) / 2^14), G = Y - floor((3001 Cb + 7499 Cr +
// 8192) / 2^14), B = Y + floor((29724 Cb + 8192) / 2^14), each clamped.
// src may equal dst. The scalar and SSE2 functions give identical results.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

inline constexpr size_t kCoefficientsPerMacroblock444 = 12 * 64;

using RgbToYcc444Fn = void (*)(const int16_t* src, int16_t* dst, size_t macroblocks, uint8_t* flags);
using YccToRgb444Fn = void (*)(const int16_t* src, int16_t* dst, size_t macroblocks, const uint8_t* flags);

void rgbToYcc444Scalar(const int16_t* src, int16_t* dst, size_t macroblocks, uint8_t* flags);
void rgbToYcc444Sse2(const int16_t* src, int16_t* dst, size_t macroblocks, uint8_t* flags);
void yccToRgb444Scalar(const int16_t* src, int16_t* dst, size_t macroblocks, const uint8_t* flags);
void yccToRgb444Sse2(const int16_t* src, int16_t* dst, size_t macroblocks, const uint8_t* flags);

}  // namespace kelzi
