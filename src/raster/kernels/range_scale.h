// Range scaling of colour samples on the 14-bit scale into signed 16-bit words
// that put the configured black level at 0 and the white level at 16384 (the
// 2.14 raster form). Eight samples per vector step; the SIMD form gives the
// bytes of its scalar twin for every input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// For each sample s:
//   x = min(s >> inputShift, 32767)
//   out = saturate16(((x - black14) * scale14 + rounding) >> shift)   (arithmetic shift)
// then, when `clamp` is set, out is limited to [low, high].
// x is limited to 32767 so that x - black14 is always a true signed difference:
// a sample far above white saturates instead of wrapping round to a negative value.
struct RangeScaleRule {
  uint16_t black14 = 0;   // black level on the 14-bit scale
  uint16_t scale14 = 0;   // below 32768
  int32_t rounding = 0;
  uint32_t shift = 0;     // 0 to 14
  uint8_t inputShift = 0; // 2 when the samples are on the 16-bit scale
  bool clamp = false;
  int16_t low = -32768;
  int16_t high = 32767;
};

using RangeScaleKernel = void (*)(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule);
void rangeScaleWordsScalar(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule);
void rangeScaleWordsSse2(const uint16_t* src, int16_t* dst, size_t n, const RangeScaleRule& rule);

}  // namespace kelzi
