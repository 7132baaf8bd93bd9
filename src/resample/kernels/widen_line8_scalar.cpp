/*
 * Computes each widened byte straight from the schedule and its 8-tap sum, with no work line.
 */
#include "resample/kernels/widen_line8.h"

namespace kelzi {

void widenLine8Scalar(const uint8_t* source, uint32_t w, uint8_t* destination, const PhaseTable8& table,
                      bool fourPhase) {
  const uint32_t outputs = widenedLength8(w, fourPhase);
  for (uint32_t j = 0; j < outputs; ++j) {
    int phase;
    int64_t newest;
    widenSchedule8(j, fourPhase, phase, newest);
    int32_t acc = 0;
    for (int t = 0; t < 8; ++t) {
      int64_t m = newest - t;
      // With w = 3 and four phases, output 3 has newest 5, so taps 0 to 3 read x[2].
      m = m < 0 ? 0 : (m >= w ? w - 1 : m);
      acc += int32_t{table.coefficients[8 * phase + t]} * source[m];
    }
    const int32_t v = (acc + 1024) >> 11;
    destination[j] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

}  // namespace kelzi
