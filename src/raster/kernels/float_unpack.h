// Float YCbCr 4:2:2 raster lines (little-endian 32-bit floats, pairs Y0 Cb Y1
// Cr or Cb Y0 Cr Y1; luma 0.0 black, 1.0 white; colour difference +-0.5 the
// full excursion) to limited, level-shifted codes. Each sample becomes a word
// on the 16-bit scale, rounded to nearest with ties to even whatever the
// processor's rounding mode, and limited to 0..65535 (NaN gives 0):
//   luma   Y16 = x * 56064 + 4096.5
//   chroma C16 = x * 57344 + 32768.5
// then a code: 10 bits Y16 >> 6; 8 bits ((Y16 >> 6) + 2) >> 2; 12 bits Y16 >> 4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

struct FloatUnpackFormat {
  SampleLimits limits;
  uint8_t bitDepth = 10;
  bool chromaFirst = false;
};

// The 16-bit-scale word of a luma or colour-difference sample.
uint16_t floatLumaWord(float x);
uint16_t floatChromaWord(float x);
int32_t floatWordCode(uint16_t word, int bitDepth);

// `pairs` pixel pairs from `src`.
using FloatUnpackKernel = void (*)(const uint8_t* src, size_t pairs, const FloatUnpackFormat& fmt,
                                   const LineOutput& out);
void unpackFloatYccLine(const uint8_t* src, size_t pairs, const FloatUnpackFormat& fmt, const LineOutput& out);
void unpackFloatYccLineSse2(const uint8_t* src, size_t pairs, const FloatUnpackFormat& fmt, const LineOutput& out);

}  // namespace kelzi
