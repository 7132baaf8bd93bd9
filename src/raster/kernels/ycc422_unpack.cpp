#include "raster/kernels/ycc422_unpack.h"

#include <algorithm>
#include <cstring>

#include "threads/cpu_features.h"

namespace kelzi {

namespace {

inline uint16_t loadWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

int32_t wordToCode(uint16_t word, const Ycc422Format& fmt) {
  const int32_t w = word & fmt.wordMask;
  const int d = fmt.bitDepth;
  switch (fmt.wordForm) {
    case WordForm::kTruncating:
      if (d >= 12) return w >> 4;
      if (d == 10) return w >> 6;
      return ((w >> 6) + 2) >> 2;
    case WordForm::kRounding:
      return (w + (1 << (15 - d))) >> (16 - d);
    case WordForm::kSaturating:
      return std::min(w + (1 << (15 - d)), 65535) >> (16 - d);
  }
  return 0;
}

void unpackYcc8LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                          const LineOutput& out) {
  const int shift = fmt.bitDepth - 8;
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < pairs; ++k) {
    const uint8_t* p = src + 4 * k;
    int y0, y1, cb, cr;
    if (fmt.chromaFirst) {
      cb = p[0]; y0 = p[1]; cr = p[2]; y1 = p[3];
    } else {
      y0 = p[0]; cb = p[1]; y1 = p[2]; cr = p[3];
    }
    out.luma[2 * k] = limitLuma(y0 << shift, l);
    out.luma[2 * k + 1] = limitLuma(y1 << shift, l);
    out.c1[k] = limitChroma(cb << shift, l);
    out.c2[k] = limitChroma(cr << shift, l);
  }
}

void unpackYcc8AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out) {
  const int shift = fmt.bitDepth - 8;
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < pairs; ++k) {
    const uint8_t* p = src + 6 * k;
    out.c1[k] = limitChroma(p[0] << shift, l);
    out.luma[2 * k] = limitLuma(p[1] << shift, l);
    out.alpha[2 * k] = limitLuma(p[2] << shift, l);
    out.c2[k] = limitChroma(p[3] << shift, l);
    out.luma[2 * k + 1] = limitLuma(p[4] << shift, l);
    out.alpha[2 * k + 1] = limitLuma(p[5] << shift, l);
  }
}

void unpackYcc16LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                           const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < pairs; ++k) {
    const uint8_t* p = src + 8 * k;
    uint16_t y0, y1, cb, cr;
    if (fmt.chromaFirst) {
      cb = loadWord(p); y0 = loadWord(p + 2); cr = loadWord(p + 4); y1 = loadWord(p + 6);
    } else {
      y0 = loadWord(p); cb = loadWord(p + 2); y1 = loadWord(p + 4); cr = loadWord(p + 6);
    }
    out.luma[2 * k] = limitLuma(wordToCode(y0, fmt), l);
    out.luma[2 * k + 1] = limitLuma(wordToCode(y1, fmt), l);
    out.c1[k] = limitChroma(wordToCode(cb, fmt), l);
    out.c2[k] = limitChroma(wordToCode(cr, fmt), l);
  }
}

void unpackYcc16AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                                const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < pairs; ++k) {
    const uint8_t* p = src + 12 * k;
    out.c1[k] = limitChroma(wordToCode(loadWord(p), fmt), l);
    out.luma[2 * k] = limitLuma(wordToCode(loadWord(p + 2), fmt), l);
    out.alpha[2 * k] = limitLuma(wordToCode(loadWord(p + 4), fmt), l);
    out.c2[k] = limitChroma(wordToCode(loadWord(p + 6), fmt), l);
    out.luma[2 * k + 1] = limitLuma(wordToCode(loadWord(p + 8), fmt), l);
    out.alpha[2 * k + 1] = limitLuma(wordToCode(loadWord(p + 10), fmt), l);
  }
}

Ycc422LineKernel selectYcc8LineKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSse2) ? unpackYcc8LineSse2 : unpackYcc8LineScalar;
}

Ycc422LineKernel selectYcc8AlphaLineKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSsse3) ? unpackYcc8AlphaLineSsse3 : unpackYcc8AlphaLineScalar;
}

Ycc422LineKernel selectYcc16LineKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSse2) ? unpackYcc16LineSse2 : unpackYcc16LineScalar;
}

Ycc422LineKernel selectYcc16AlphaLineKernel(uint32_t cpuMask) {
  return (cpuMask & kCpuSsse3) ? unpackYcc16AlphaLineSsse3 : unpackYcc16AlphaLineScalar;
}

}  // namespace kelzi
