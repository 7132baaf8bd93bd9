// Kernels of the RGB-coded readers: 8-bit or 16-bit RGB(A) pixels of three or
// four samples copied, without a colour matrix, into three full-width component
// lines (and an alpha line), scaled to the coded depth D, clamped and centred.
//   8-bit:  t = v << (D - 8)
//   16-bit: t = (v * 255 + 2^(23 - D)) >> (24 - D)   (65535 -> 2^D - 4 ... 2^D - 1)
//   16-bit words with fewer significant bits (10/12-in-16, range-scaled): the
//   word at the 16-bit level scale u (rgb_word_samples.h), then
//   t = min(min(u + round, 65535) >> (16 - D), 2^D - 1)
// The first component and alpha take the luma limits, the other two the chroma
// limits; the level shift is the mid value 2^(D - 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/kernels/reader_samples.h"
#include "raster/kernels/rgb_word_samples.h"

namespace kelzi {

struct RgbCodedFormat {
  SampleLimits limits;
  uint8_t bitDepth = 10;
  uint8_t samplesPerPixel = 4;             // 3 or 4
  uint8_t componentSample[3] = {2, 1, 0};  // sample index of the three coded components
  uint8_t alphaSample = 3;                 // sample index of alpha (read when out.alpha is set)
  // Word kernels only.
  uint16_t wordMask = 0xFFC0;   // masked words: 0xFFC0 or 0xFFF0
  uint16_t roundTerm = 0;       // added (saturating) before the shift to the coded depth
  bool scaledWords = false;     // range-scaled words instead of masked ones
  ScaledWordLevels levels;      // range-scaled words
};

using RgbCodedKernel = void (*)(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                                const LineOutput& out);

// `out.luma`, `out.c1`, `out.c2` receive the first, second and third coded
// component of each pixel.
void rgb8CodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                         const LineOutput& out);
void rgb8CodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                       const LineOutput& out);
void rgb8CodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                       const LineOutput& out);
void rgb16CodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                          const LineOutput& out);
void rgb16CodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                        const LineOutput& out);
void rgb16CodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                        const LineOutput& out);

// 16-bit words with fewer significant bits: masked or range-scaled (fmt.scaledWords).
void rgbWordsCodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                            const LineOutput& out);
void rgbWordsCodedLineSse2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                          const LineOutput& out);
// Three- and four-sample pixels, sixteen at a time.
void rgbWordsCodedLineAvx2(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                          const LineOutput& out);

inline int32_t rgb8CodedValue(uint8_t v, int bitDepth) { return v << (bitDepth - 8); }
inline int32_t rgb16CodedValue(uint16_t v, int bitDepth) {
  return (v * 255 + (1 << (23 - bitDepth))) >> (24 - bitDepth);
}

// A word at the 16-bit level scale u to the coded depth.
inline int32_t rgbWordToCodedDepth(uint16_t u, uint16_t roundTerm, int bitDepth) {
  const int32_t t = u + roundTerm;
  const int32_t s = (t > 65535 ? 65535 : t) >> (16 - bitDepth);
  const int32_t top = (1 << bitDepth) - 1;
  return s > top ? top : s;
}

// A 10/12-in-16 word (significant bits `mask`) rounded to the coded depth.
inline int32_t rgbWordCodedValue(uint16_t v, uint16_t mask, int bitDepth) {
  return rgbWordToCodedDepth(static_cast<uint16_t>(v & mask), static_cast<uint16_t>(1 << (15 - bitDepth)),
                             bitDepth);
}

}  // namespace kelzi
