/*
 * Turns range-scaled signed samples back into limited codes, one sample at a time. Each takes the
 * same path: sampleAt reads it, a word rule puts it on the 16-bit scale, rangeCode brings it to
 * the coded depth, and the luma or chroma limits give the stored value. The line functions differ
 * in where each component lies within a pixel. The SSE2 forms call them for formats they do not
 * serve and for leftover pixels.
 */
#include "raster/kernels/range_unpack.h"

#include <algorithm>

#include "raster/kernels/rgb_word_samples.h"

namespace kelzi {

namespace {

int32_t sat16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }
uint16_t clampWord(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }

int16_t sampleAt(const uint8_t* src, size_t i, const RangeUnpackFormat& fmt) {
  const int16_t x = rasterWord(src + 2 * i);
  // Clearing bit 0 rounds down for negative samples too: -3 becomes -4.
  return fmt.clearLowBit ? static_cast<int16_t>(x & ~1) : x;
}

}  // namespace

uint16_t rangeLumaWord(int16_t x, const RangeUnpackFormat& fmt) {
  const RangeLevels& l = fmt.levels;
  if (fmt.precise) return clampWord(((int64_t{x} * l.levelRange + 8192) >> 14) + l.blackLevel);
  // With black 4096 and white 60160, halfRange is 28032 and blackBias -28672: x = 16384 gives
  // 56064 - 28672 = 27392, and adding 32768 restores 60160.
  return static_cast<uint16_t>(sat16(((int64_t{x} * l.halfRange + 4096) >> 13) + l.blackBias) + 32768);
}

uint16_t rangeChromaWord(int16_t x, const RangeUnpackFormat& fmt) {
  const RangeLevels& l = fmt.levels;
  // 65537 is twice the neutral 32768 plus 1 to round the halving, so x = 0 gives 32768.
  if (fmt.precise) return clampWord((((int64_t{x} * l.excursion) >> 12) + 65537) >> 1);
  return static_cast<uint16_t>(sat16((int64_t{x} * l.halfExcursion + 2048) >> 12) + 32768);
}

uint16_t rangeAlphaWord(int16_t x, const RangeUnpackFormat& fmt) {
  if (fmt.precise) return clampWord((int64_t{x} * 65535 + 8192) >> 14);
  // Opaque 16384 gives 65536, which the clamp brings to 65535, the same word as the precise rule.
  return clampWord(4 * int64_t{x});
}

int32_t rangeCode(uint16_t u, const RangeUnpackFormat& fmt) {
  const int d = fmt.bitDepth;
  switch (fmt.form) {
    case RangeCodeForm::kHalfUp:
      // The limit stops a carry out of the top code: at depth 10, u = 65535 gives 1023 rather than
      // 1024.
      return std::min<int32_t>(u + (1 << (15 - d)), 65535) >> (16 - d);
    case RangeCodeForm::kTruncate:
      return u >> (16 - d);
    case RangeCodeForm::kTenBitsFirst:
      if (d >= 12) return u >> 4;
      if (d == 10) return u >> 6;
      // u = 65535 gives (1023 + 2) >> 2 = 256, one above the 8-bit range, so the caller must still
      // apply its limits.
      return ((u >> 6) + 2) >> 2;
  }
  return 0;
}

void unpackRange422Line(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt, const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  // Offsets of luma and chroma within a two-sample pixel; adding 2 reaches the pair's second
  // pixel.
  const size_t y = fmt.chromaFirst ? 1 : 0, c = fmt.chromaFirst ? 0 : 1;
  auto luma = [&](size_t i) { return limitLuma(rangeCode(rangeLumaWord(sampleAt(src, i, fmt), fmt), fmt), l); };
  auto chroma = [&](size_t i) {
    return limitChroma(rangeCode(rangeChromaWord(sampleAt(src, i, fmt), fmt), fmt), l);
  };
  for (size_t k = 0; k < pairs; ++k) {
    const size_t p = 4 * k;
    out.luma[2 * k] = luma(p + y);
    out.c1[k] = chroma(p + c);
    out.luma[2 * k + 1] = luma(p + y + 2);
    out.c2[k] = chroma(p + c + 2);
  }
}

void unpackRange422AlphaLine(const uint8_t* src, size_t pairs, const RangeUnpackFormat& fmt,
                             const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  auto luma = [&](size_t i) { return limitLuma(rangeCode(rangeLumaWord(sampleAt(src, i, fmt), fmt), fmt), l); };
  auto chroma = [&](size_t i) {
    return limitChroma(rangeCode(rangeChromaWord(sampleAt(src, i, fmt), fmt), fmt), l);
  };
  auto alpha = [&](size_t i) { return limitLuma(rangeCode(rangeAlphaWord(sampleAt(src, i, fmt), fmt), fmt), l); };
  for (size_t k = 0; k < pairs; ++k) {
    const size_t p = 6 * k;
    out.c1[k] = chroma(p);
    out.luma[2 * k] = luma(p + 1);
    if (out.alpha) out.alpha[2 * k] = alpha(p + 2);
    out.c2[k] = chroma(p + 3);
    out.luma[2 * k + 1] = luma(p + 4);
    if (out.alpha) out.alpha[2 * k + 1] = alpha(p + 5);
  }
}

void unpackRange444Line(const uint8_t* src, size_t pixels, const RangeUnpackFormat& fmt, const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  const uint8_t* c = fmt.componentSample;
  for (size_t x = 0; x < pixels; ++x) {
    const size_t p = size_t{fmt.samplesPerPixel} * x;
    out.luma[x] = limitLuma(rangeCode(rangeLumaWord(sampleAt(src, p + c[0], fmt), fmt), fmt), l);
    out.c1[x] = limitChroma(rangeCode(rangeChromaWord(sampleAt(src, p + c[1], fmt), fmt), fmt), l);
    out.c2[x] = limitChroma(rangeCode(rangeChromaWord(sampleAt(src, p + c[2], fmt), fmt), fmt), l);
    // alphaSample is read only when alpha is wanted: with three samples per pixel its default of 3
    // would point into the next pixel.
    if (out.alpha)
      out.alpha[x] = limitLuma(rangeCode(rangeAlphaWord(sampleAt(src, p + fmt.alphaSample, fmt), fmt), fmt), l);
  }
}

}  // namespace kelzi
