// Split 10-bit packing of planar 4:2:2 samples (a macroblock segment or a
// line: `pixels` luma samples, (pixels + 1) / 2 of each chroma component): each
// sample's top eight of ten bits go to a high-byte line, its two low bits to a
// remainder line that holds four samples per byte (first sample in bits 0-1).
//
// Per sample s (14-bit scale): v = (s * 4) mod 65536, limited to
// 0x0100..0xFEC0 when `clamp` is set; high byte v >> 8, remainder (v >> 6) & 3.
// Samples of a pixel pair go out Y0 Cb Y1 Cr, or Cb Y0 Cr Y1 with chromaFirst.
//
// A kernel writes exactly 2 * pixels high bytes and (pixels + 1) / 2 remainder
// bytes, of which it drops those at index `lowBytes` and beyond (the remainder
// line of an odd-width raster may be too short for its last pixel). An odd
// last pixel writes its own two samples only.
#pragma once

#include <cstdint>

namespace kelzi {

struct Split10Format {
  bool chromaFirst = false;
  bool clamp = false;
};

inline constexpr uint16_t kSplit10Low = 0x0100;   // code 4 in the top ten bits
inline constexpr uint16_t kSplit10High = 0xFEC0;  // code 1019

using Split10Kernel = void (*)(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                               uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt);

void packSplit10Scalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                       uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt);
void packSplit10Sse2(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                     uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt);
// Same bytes; the clamp uses the SSE4.1 unsigned word minimum and maximum.
void packSplit10Sse41(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                      uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt);

inline uint16_t split10Word(uint16_t sample, bool clamp) {
  uint16_t v = static_cast<uint16_t>(sample << 2);
  if (clamp) v = v < kSplit10Low ? kSplit10Low : v > kSplit10High ? kSplit10High : v;
  return v;
}

// Pixels [firstPixel, pixels), firstPixel even: the scalar steps, which the
// SIMD forms use for what is left after whole groups of 16 pixels.
void packSplit10Tail(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t firstPixel,
                     uint32_t pixels, uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt);

}  // namespace kelzi
