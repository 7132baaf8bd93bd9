// Unpacking of split 10-bit YCbCr 4:2:2 raster lines: an 8-bit line holding
// bits 9-2 of every sample (pairs Y0 Cb Y1 Cr, or Cb Y0 Cr Y1) and a line of
// 2-bit remainders, byte j holding those of samples 4j..4j+3 (sample 4j + k in
// bits 2k+1..2k, by byte position whatever the pair order). The split
// writers' packing read backwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

struct Split10UnpackFormat {
  SampleLimits limits;
  uint8_t bitDepth = 10;     // 8: (v + 2) >> 2; 10: v; 12: v << 2
  bool chromaFirst = false;  // pairs Cb Y0 Cr Y1
};

// The 10-bit code of sample s of a line.
inline uint32_t split10Code(const uint8_t* high, const uint8_t* low, size_t s) {
  return (uint32_t{high[s]} << 2) | ((low[s / 4] >> (2 * (s % 4))) & 3u);
}

// Pixels firstPixel (even) .. firstPixel + pixels - 1 of a line. An odd count
// ends on a lone pixel whose pair the raster holds only the first half of: its
// luma and Cb are read, its Cr is the neutral code.
using Split10UnpackKernel = void (*)(const uint8_t* high, const uint8_t* low, size_t firstPixel, size_t pixels,
                                     const Split10UnpackFormat& fmt, const LineOutput& out);
void unpackSplit10Line(const uint8_t* high, const uint8_t* low, size_t firstPixel, size_t pixels,
                       const Split10UnpackFormat& fmt, const LineOutput& out);
void unpackSplit10LineSse2(const uint8_t* high, const uint8_t* low, size_t firstPixel, size_t pixels,
                           const Split10UnpackFormat& fmt, const LineOutput& out);

}  // namespace kelzi
