// The sample rules of the basic-path (first-generation) YCbCr 4:2:2 writers:
// what a decoded macroblock sample (14-bit scale), a 10-bit planar code or an
// RGB-coded pixel pair becomes in each raster form. Scalar only: these
// classes are the portable path. Every form but the 8-bit one first brings a
// value to the 16-bit scale (a 10-bit code c as 64 c): a macroblock sample s
// as 4 s, a planar code p as 64 p, both modulo 65536 (no clamp).
#pragma once

#include <cstdint>

#include "raster/kernels/basic_rgb_rules.h"

namespace kelzi {

inline uint16_t sixteenOfSample(uint16_t s) { return static_cast<uint16_t>(s << 2); }
inline uint16_t sixteenOfCode(uint16_t p) { return static_cast<uint16_t>(p << 6); }

// 8-bit raster: a sample s becomes min((s + 32) >> 6, 255), a planar code v
// min((v + 2) >> 2, 255) (v + 2 modulo 65536).
inline uint8_t byteOfSample(uint16_t s) {
  const uint32_t v = (uint32_t{s} + 32) >> 6;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}
inline uint8_t byteOfCode(uint16_t p) {
  const uint32_t v = static_cast<uint16_t>(p + 2) >> 2;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Float raster: (L - 4096) kY for luma, (C - 32768) kC for chroma, one
// single-precision multiplication of the exactly converted difference;
// kY and kC are the floats nearest to 1/56064 and 1/57344.
inline constexpr float kFloatLumaStep = 1.7836757e-5f;    // 0x3795A025
inline constexpr float kFloatChromaStep = 1.7438617e-5f;  // 0x37924925
inline float floatOfLuma16(uint16_t l) { return static_cast<float>(int32_t{l} - 4096) * kFloatLumaStep; }
inline float floatOfChroma16(uint16_t c) { return static_cast<float>(int32_t{c} - 32768) * kFloatChromaStep; }

// The forward matrix of an RGB-coded pixel pair on the 16-bit scale (R, G, B
// as 4 s modulo 65536): Y = (kR R + kG G + kB B + 8192) >> 14 (unsigned),
// Cb and Cr = (row + 0x20002000) >> 14 (arithmetic), limited to 0..65535.
struct YccOfRgb16 {
  uint32_t y[2];
  int32_t cb[2], cr[2];
};
YccOfRgb16 forwardPair16(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b);

// The 8-bit form of the same on R, G, B = s >> 6: Y = min((kR R + kG G + kB B
// + 8192) >> 14, 255); Cb, Cr = (row + 2105344) >> 14 limited to 0..255 and
// the pair's two values averaged, truncating.
struct YccOfRgb8 {
  uint8_t y[2];
  uint8_t cb, cr;
};
YccOfRgb8 forwardPair8(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b);

}  // namespace kelzi
