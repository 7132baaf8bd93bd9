// Inverse 8x8 DCT kernels of the decoder's full-size plane stages.
//
// Input: 64 signed 16-bit dequantised coefficients in the decoder's block order:
// element 8*k + c holds horizontal frequency rev3(k) and vertical frequency
// rev3(c), rev3 reversing three bits (0, 4, 2, 6, 1, 5, 3, 7); the DC is element 0.
// Output: 64 unsigned 16-bit samples, row-major (word 8*y + x), each shifted
// left by the storage shift. The block is read completely before any output is
// written, so `out` may alias `coeffs`. Scalar and vector twins give identical
// words for every input.
#pragma once

#include <cstdint>

namespace kelzi {

// 8-bit streams: coefficients clamped to -1024..1023, 16-bit fixed point,
// samples 0..255 stored shifted left by storeShift (6 for macroblock samples,
// 2 for 10-bit plane samples).
using InverseDct8Fn = void (*)(const int16_t* coeffs, uint16_t* out, int storeShift);
void inverseDct8Scalar(const int16_t* coeffs, uint16_t* out, int storeShift);
void inverseDct8Sse2(const int16_t* coeffs, uint16_t* out, int storeShift);

// Two neighbouring blocks (128 coefficients into 128 samples) as two calls of
// the 8-bit kernel give them; `out` is `coeffs` (in place) or apart from it.
using InverseDct8PairFn = void (*)(const int16_t* coeffs, uint16_t* out, int storeShift);
void inverseDct8PairScalar(const int16_t* coeffs, uint16_t* out, int storeShift);
void inverseDct8PairSse2(const int16_t* coeffs, uint16_t* out, int storeShift);
void inverseDct8PairAvx2(const int16_t* coeffs, uint16_t* out, int storeShift);

// The output step of the 10/12-bit transforms: sample = clamp((z + add) >> shift,
// 0, maxValue) << storeShift, where add is the offset plus the rounding addend
// of the row (rows 1 and 4 round up, the others down).
struct InverseDctOutputStep {
  int32_t shift;
  int32_t addRows14;
  int32_t addOtherRows;
  int16_t maxValue;
  int storeShift;
};

// Stream depth and profile (coefficient) depth.
inline constexpr InverseDctOutputStep kInverseStep10Profile10{5, 16384 + 16, 16384 + 15, 1023, 4};
inline constexpr InverseDctOutputStep kInverseStep12Profile10{3, 16384 + 4, 16384 + 3, 4095, 2};
inline constexpr InverseDctOutputStep kInverseStep12Profile8{1, 4096 + 1, 4096 + 0, 4095, 2};
inline constexpr InverseDctOutputStep kInverseStep10Profile8{3, 4096 + 4, 4096 + 3, 1023, 4};

// 10/12-bit streams: 32-bit fixed point.
using InverseDctHighFn = void (*)(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighScalar(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighSse2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighSse41(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighAvx2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);

// Two neighbouring blocks (128 coefficients into 128 samples) as two calls of
// the 10/12-bit kernel give them; `out` is `coeffs` (in place) or apart from it.
using InverseDctHighPairFn = void (*)(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighPairScalar(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighPairSse2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighPairSse41(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);
void inverseDctHighPairAvx2(const int16_t* coeffs, uint16_t* out, const InverseDctOutputStep& step);

}  // namespace kelzi
