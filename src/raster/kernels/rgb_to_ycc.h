// Forward BT.601 / BT.709 colour matrix kernels: four-channel RGB(A) raster
// lines (8-bit bytes or 16-bit words) to limited, level-shifted YCbCr 4:2:2
// component lines, Q14 fixed point.
//
// Per pixel the channels become working values w on the scale of an 8-bit value
// times 256 (8-bit: v << 8; 16-bit: ((c - (c >> 8) + 32) >> 6) << 6; 10-in-16:
// c AND 0xFFC0; range-scaled: the level-scale value of rgb_word_samples.h), then
//   Y  = (kR wR + kG wG + kB wB + 8192) >> 14
//   Cb = ((bB wB - bG wG - bR wR + 8192) >> 14) + 32768
//   Cr = ((rR wR - rG wG - rB wB + 8192) >> 14) + 32768
// Chroma is kept at even pixels, optionally through a [1 2 1]/4 filter that
// never reaches across a 16-pixel group. Each value v is scaled to the coded
// depth ((v + 128) >> 8, (v + 32) >> 6, (v + 8) >> 4 for 8, 10, 12 bits),
// limited to 16 bits, clamped and level-shifted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/reader_samples.h"
#include "raster/kernels/rgb_word_samples.h"

namespace kelzi {

struct RgbToYccFormat {
  SampleLimits limits;
  uint8_t bitDepth = 8;      // coded depth 8, 10 or 12
  bool alphaFirst = false;   // pixels A R G B; otherwise B G R A
  bool bt601 = true;
  bool chromaFilter = false;
  ScaledWordLevels levels;   // range-scaled rasters
};

// Processes `pixels` pixels from `src` (the first pixel starts a 16-pixel filter
// group). Writes `pixels` luma samples, (pixels + 1) / 2 samples of Cb and of
// Cr, and, when out.alpha is set, `pixels` alpha samples (alpha scaled like a
// working value, with the luma limits). A missing right neighbour of the last
// pixel is replaced by the pixel itself.
using RgbToYccKernel = void (*)(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                                const LineOutput& out);

void rgb8ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                         const LineOutput& out);
void rgb8ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                       const LineOutput& out);
void rgb8ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                       const LineOutput& out);
void rgb16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                          const LineOutput& out);
void rgb16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                        const LineOutput& out);
void rgb16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                        const LineOutput& out);

void rgb10in16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                              const LineOutput& out);
void rgb10in16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                            const LineOutput& out);
void rgb10in16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                            const LineOutput& out);
void rgbScaled16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                                const LineOutput& out);
void rgbScaled16ToYccLineSse2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                              const LineOutput& out);
void rgbScaled16ToYccLineAvx2(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                              const LineOutput& out);

// The working value of a 16-bit channel.
inline int32_t rgb16WorkingValue(uint16_t c) { return ((c - (c >> 8) + 32) >> 6) << 6; }

// A working-scale value at the coded depth, limited to 16 bits.
inline int32_t scaleWorkingValue(int32_t v, int bitDepth) {
  int32_t s;
  if (bitDepth == 10)
    s = (v + 32) >> 6;
  else if (bitDepth == 12)
    s = (v + 8) >> 4;
  else
    s = (v + 128) >> 8;
  return s < -32768 ? -32768 : (s > 32767 ? 32767 : s);
}

}  // namespace kelzi
