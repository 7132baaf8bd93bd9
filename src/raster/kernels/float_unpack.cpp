#include "raster/kernels/float_unpack.h"

#include <cmath>
#include <cstring>

namespace kelzi {

namespace {

// Round to nearest, ties to even, limited to 0..65535; NaN and every value
// below zero give 0, every value from 65535 up gives 65535.
uint16_t roundedWord(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 65535.0f) return 65535;
  const float whole = std::floor(v);
  const float frac = v - whole;
  int32_t i = static_cast<int32_t>(whole);
  if (frac > 0.5f || (frac == 0.5f && (i & 1) != 0)) ++i;
  return static_cast<uint16_t>(i > 65535 ? 65535 : i);
}

float floatAt(const uint8_t* src, size_t i) {
  float v;
  std::memcpy(&v, src + 4 * i, 4);
  return v;
}

}  // namespace

// Product and sum as two roundings, so the words do not depend on whether a
// fused multiply-add is available.
uint16_t floatLumaWord(float x) {
  volatile float product = x * 56064.0f;
  return roundedWord(product + 4096.5f);
}

uint16_t floatChromaWord(float x) {
  volatile float product = x * 57344.0f;
  return roundedWord(product + 32768.5f);
}

int32_t floatWordCode(uint16_t word, int bitDepth) {
  if (bitDepth >= 12) return word >> 4;
  if (bitDepth == 10) return word >> 6;
  return ((word >> 6) + 2) >> 2;
}

void unpackFloatYccLine(const uint8_t* src, size_t pairs, const FloatUnpackFormat& fmt, const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  const size_t y = fmt.chromaFirst ? 1 : 0, c = fmt.chromaFirst ? 0 : 1;
  auto luma = [&](size_t i) { return limitLuma(floatWordCode(floatLumaWord(floatAt(src, i)), fmt.bitDepth), l); };
  auto chroma = [&](size_t i) {
    return limitChroma(floatWordCode(floatChromaWord(floatAt(src, i)), fmt.bitDepth), l);
  };
  for (size_t k = 0; k < pairs; ++k) {
    const size_t p = 4 * k;
    out.luma[2 * k] = luma(p + y);
    out.c1[k] = chroma(p + c);
    out.luma[2 * k + 1] = luma(p + y + 2);
    out.c2[k] = chroma(p + c + 2);
  }
}

}  // namespace kelzi
