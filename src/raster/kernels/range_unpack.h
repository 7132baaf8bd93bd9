// Range-scaled signed 16-bit raster samples (luma 0 black, 16384 white;
// colour difference 0 neutral, +-8192 the chroma excursion; alpha 0
// transparent, 16384 opaque) back to limited, level-shifted codes: the range
// writers' rule read backwards.
//
// Each sample first becomes a word u on the 16-bit scale:
//   whole macroblocks and planes (the reader's vector rule):
//     luma   u = sat16(((x * h + 4096) >> 13) + B - 32768) + 32768, h = (W - B) >> 1
//     chroma u = sat16((x * c + 2048) >> 12) + 32768,               c = (X + 1) >> 1
//     alpha  u = clamp(4 x, 0, 65535)
//   precise (the partial last macroblock):
//     luma   u = clamp(((x * (W - B) + 8192) >> 14) + B, 0, 65535)
//     chroma u = clamp((((x * X) >> 12) + 65537) >> 1, 0, 65535)
//     alpha  u = clamp((x * 65535 + 8192) >> 14, 0, 65535)
// and then a code at depth D by the call's code form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"

namespace kelzi {

enum class RangeCodeForm : uint8_t {
  kHalfUp,        // min(u + 2^(15-D), 65535) >> (16-D)
  kTruncate,      // u >> (16-D)
  kTenBitsFirst,  // D12: u >> 4; D10: u >> 6; D8: ((u >> 6) + 2) >> 2
};

struct RangeLevels {
  int32_t halfRange = 0;      // h
  int32_t blackBias = 0;      // B - 32768
  int32_t halfExcursion = 0;  // c
  int32_t levelRange = 0;     // W - B
  int32_t blackLevel = 0;     // B
  int32_t excursion = 0;      // X
};

struct RangeUnpackFormat {
  SampleLimits limits;
  uint8_t bitDepth = 10;
  RangeCodeForm form = RangeCodeForm::kHalfUp;
  bool precise = false;     // the precise word rule
  bool chromaFirst = false; // two-sample pixels Cb Y0 Cr Y1 instead of Y0 Cb Y1 Cr
  bool clearLowBit = false; // four-sample 4:4:4 pixels: bit 0 of each sample is dropped first
  RangeLevels levels;
  // 4:4:4 pixels: samples per pixel and the sample of each component (luma,
  // Cb, Cr) and of alpha within a pixel.
  uint8_t samplesPerPixel = 3;
  uint8_t componentSample[3] = {0, 1, 2};
  uint8_t alphaSample = 3;
};

uint16_t rangeLumaWord(int16_t x, const RangeUnpackFormat& fmt);
uint16_t rangeChromaWord(int16_t x, const RangeUnpackFormat& fmt);
uint16_t rangeAlphaWord(int16_t x, const RangeUnpackFormat& fmt);
int32_t rangeCode(uint16_t u, const RangeUnpackFormat& fmt);

// 4:2:2 pixel pairs: two-sample (Y0 Cb Y1 Cr, or Cb Y0 Cr Y1), `pairs` pairs.
// The SSE2 form gives the same samples (the precise rule through the scalar form).
using RangeUnpackKernel = void (*)(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt,
                                   const LineOutput& out);
void unpackRange422Line(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt, const LineOutput& out);
void unpackRange422LineSse2(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt, const LineOutput& out);
// 4:2:2 three-sample pixel pairs Cb Y0 A0 Cr Y1 A1; alpha takes the luma limits.
void unpackRange422AlphaLine(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt,
                             const LineOutput& out);
void unpackRange422AlphaLineSse2(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt,
                                 const LineOutput& out);
// 4:4:4 pixels of fmt.samplesPerPixel samples, the components and alpha at
// the format's sample positions (alpha with the luma limits, when out.alpha is
// set); `pixels` pixels.
void unpackRange444Line(const uint8_t* src, size_t pixels, const RangeUnpackFormat& fmt, const LineOutput& out);
void unpackRange444LineSse2(const uint8_t* src, size_t pixels, const RangeUnpackFormat& fmt, const LineOutput& out);

}  // namespace kelzi
