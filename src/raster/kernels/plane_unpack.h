// Kernels that read one line of one plane of a planar raster (8-bit bytes, or
// little-endian 16-bit words with the code in the top bits) into signed
// samples at the coded depth D: the code is brought to D bits, limited and
// level-shifted. Each reads exactly `samples` samples from `src` (no byte
// beyond them) and writes `samples` values; the SIMD forms give identical
// samples (the reader kernel table chooses among them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

struct PlaneUnpackFormat {
  uint8_t bitDepth = 8;         // coded depth: 8, 10 or 12
  uint16_t wordMask = 0xFFC0;   // 16-bit input: 0xFFC0 (10-bit codes) or 0xFFF0 (12-bit codes)
  int16_t lower = 0;            // code limits at the coded depth
  int16_t upper = 255;
  int16_t levelShift = 128;     // subtracted after the limits
};

using PlaneUnpackKernel = void (*)(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt,
                                   int16_t* out);

// Bytes: code v << (D - 8).
void unpackPlane8LineScalar(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out);
void unpackPlane8LineSse2(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out);

// Words: code min((w & mask) + 2^(15 - D), 65535) >> (16 - D), the word rounded
// to D bits with saturation at the top.
void unpackPlane16LineScalar(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out);
void unpackPlane16LineSse2(const uint8_t* src, size_t samples, const PlaneUnpackFormat& fmt, int16_t* out);

// The scalar rules of one sample (shared by the scalar forms and the SIMD tails).
inline int16_t planeSampleOf(int32_t code, const PlaneUnpackFormat& fmt) {
  if (code < fmt.lower) code = fmt.lower;
  if (code > fmt.upper) code = fmt.upper;
  return static_cast<int16_t>(code - fmt.levelShift);
}

inline int32_t planeByteCode(uint8_t v, const PlaneUnpackFormat& fmt) { return int32_t{v} << (fmt.bitDepth - 8); }

inline int32_t planeWordCode(uint16_t w, const PlaneUnpackFormat& fmt) {
  const int32_t rounded = int32_t{static_cast<uint16_t>(w & fmt.wordMask)} + (1 << (15 - fmt.bitDepth));
  return (rounded > 65535 ? 65535 : rounded) >> (16 - fmt.bitDepth);
}

}  // namespace kelzi
