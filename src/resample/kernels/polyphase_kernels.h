// Line kernels of the 16-bit line resampler classes: polyphase table walks on
// 16-bit and 8-bit sample lines (portable forms), their SSE2 forms for the
// tables in service, and the fixed-ratio 8-bit filters.
//
// Scales: 16-bit lines carry samples on a 10-bit scale held to 8-bit
// precision (4q with q a signed 8-bit code); sums of Q11 weights are divided by
// 8192 rounding halves away from zero, which gives back a code.
//
// Every walk treats a line as if its first sample were repeated before it and
// its last sample after it for as far as the taps reach (the table's
// edgeCount copies lead the line), and produces phaseCount outputs for every
// inputStep inputs begun: phaseCount * ceil(n / inputStep) outputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resample/kernels/resampler_tables.h"

namespace kelzi {

// Scratch line the portable walks build their extended lines in.
template <class T>
struct WorkSpan {
  T* data = nullptr;
  size_t capacity = 0;  // elements
};

// Outputs of a table walk over n inputs, or -1 for a table the walks refuse
// (no phases, more than 11, a step below 1, taps outside the coefficients).
int32_t polyphaseOutputCount(const PolyphaseTable& table, int32_t n);

// Division of a filter sum by 8192, halves away from zero.
inline int32_t roundQ13(int32_t acc) {
  const int64_t a = acc;
  return static_cast<int32_t>(a >= 0 ? (a + 4096) >> 13 : -((4096 - a) >> 13));
}

// Division of a sample by 4, halves away from zero.
inline int32_t roundQuarter(int32_t v) { return v >= 0 ? (v + 2) >> 2 : -((2 - v) >> 2); }

// --- Portable forms. Each returns false, with nothing written, when the table
// is refused, n < 1, or the work span cannot hold the extended line.

// Widening (decoder side): conditions the n source samples in place (offset
// binary around 512 when offsetBinary, clamp [-508, 507], held to multiples of
// 4) and writes offset-binary outputs in [4, 1016].
bool widenLinePortable(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                       bool offsetBinary, WorkSpan<int16_t> work);
// Narrowing (encoder side): clamps and conditions the source in place and
// writes outputs in [-508, 507].
bool narrowLinePortable(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                        WorkSpan<int16_t> work);
// 8-bit codes in and out on the same arithmetic (sample 4s - 512, output r + 128).
bool resampleLine8Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                           const PolyphaseTable& table, WorkSpan<int16_t> work);
// 8-bit widening through the 16-bit arithmetic: the source is conditioned in
// place to the codes it is filtered with.
bool widenLine8Portable(uint8_t* source, uint8_t* destination, int32_t n, const PolyphaseTable& table,
                        WorkSpan<int16_t> work);
// 8-bit table walk with (sum + 1024) >> 11 (made for N14, 1 : 4).
bool narrowLine8x4Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                           const PolyphaseTable& table, WorkSpan<uint8_t> work);
// Zero-stuffed 8-bit walk with (sum + 256) >> 9 (made for W41, 4 : 1).
bool widenLine8x4Portable(const uint8_t* source, uint8_t* destination, int32_t n,
                          const PolyphaseTable& table, WorkSpan<uint8_t> work);
// Fixed 1 : 2 and 2 : 1 filters (n / 2 and 2n outputs).
void narrowLine8x2(const uint8_t* source, uint8_t* destination, int32_t n);
void widenLine8x2(const uint8_t* source, uint8_t* destination, int32_t n);

// --- SSE2 forms, byte for byte equal to the portable forms with the same
// table, for any n >= 1. They run on the built-in weights of the table given
// (one of kW43, kW32Luma/Chroma, kN34, kN23Luma/Chroma; kN14 is not served)
// and touch nothing but the two lines and their stack; the 16-bit forms need no
// work line, the 8-bit form converts the line into the work line (n samples).
// A table without built-in weights, or an 8-bit line the work line cannot
// hold, takes the portable walk.
bool widenLineSse2(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                   bool offsetBinary, WorkSpan<int16_t> work);
bool narrowLineSse2(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                    WorkSpan<int16_t> work);
bool resampleLine8Sse2(const uint8_t* source, uint8_t* destination, int32_t n, const PolyphaseTable& table,
                       WorkSpan<int16_t> work);

// The signatures the resampler's kernel table holds.
using WidenLineFn = bool (*)(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                             bool offsetBinary, WorkSpan<int16_t> work);
using NarrowLineFn = bool (*)(int16_t* source, int16_t* destination, int32_t n, const PolyphaseTable& table,
                              WorkSpan<int16_t> work);
using ResampleLine8Fn = bool (*)(const uint8_t* source, uint8_t* destination, int32_t n,
                                 const PolyphaseTable& table, WorkSpan<int16_t> work);

}  // namespace kelzi
