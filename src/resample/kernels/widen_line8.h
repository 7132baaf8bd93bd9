// The fixed-ratio widening of one 8-bit line of the 8-bit line resampler in
// service: 3 inputs to 4 outputs with the four T4 phases, or 2 inputs to 3
// outputs with the three T3 phases, 8 taps each in Q11.
//
// Output j of a line of w samples x[0 .. w-1] (x[m] is x[0] below 0 and
// x[w-1] from w on) is clamp((sum over t < 8 of row[t] * x[n - t] + 1024) >> 11,
// 0, 255), the phase row and the newest sample n following the streaming
// filter's schedule: four phases, output 4k + i takes phase (2, 1, 0, 3) and
// n = 3k + (3, 4, 5, 5); three phases, output 3k + i takes phase (0, 2, 1) and
// n = 2k + (3, 3, 4). The line gives floor(4w / 3) or floor(3w / 2) outputs.
#pragma once

#include <cstdint>

#include "resample/kernels/resampler_tables.h"

namespace kelzi {

// Outputs of a w-sample line: floor(4w / 3) (fourPhase) or floor(3w / 2).
inline uint32_t widenedLength8(uint32_t w, bool fourPhase) { return fourPhase ? 4 * w / 3 : 3 * w / 2; }

// `table` is T4 (fourPhase) or T3; w >= 1. Writes exactly widenedLength8(w) bytes.
using WidenLine8Fn = void (*)(const uint8_t* source, uint32_t w, uint8_t* destination, const PhaseTable8& table,
                              bool fourPhase);
void widenLine8Scalar(const uint8_t* source, uint32_t w, uint8_t* destination, const PhaseTable8& table,
                      bool fourPhase);
void widenLine8Sse2(const uint8_t* source, uint32_t w, uint8_t* destination, const PhaseTable8& table,
                    bool fourPhase);

// The phase and newest sample of output j.
inline void widenSchedule8(uint32_t j, bool fourPhase, int& phase, int64_t& newest) {
  if (fourPhase) {
    static constexpr int kPhase[4] = {2, 1, 0, 3}, kNewest[4] = {3, 4, 5, 5};
    phase = kPhase[j % 4];
    newest = 3 * int64_t{j / 4} + kNewest[j % 4];
  } else {
    static constexpr int kPhase[3] = {0, 2, 1}, kNewest[3] = {3, 3, 4};
    phase = kPhase[j % 3];
    newest = 2 * int64_t{j / 3} + kNewest[j % 3];
  }
}

}  // namespace kelzi
