/*
 * Splits interleaved raster samples into separate luma, chroma and, where present, alpha lines,
 * one pixel pair at a time. Each entry point wraps the source bytes in a functor that returns the
 * code of sample i; pairLine or alphaLine then places the samples, passing each through its luma
 * or chroma limits before storing.
 */
#include "raster/kernels/ycc422_unpack.h"

#include <algorithm>


namespace kelzi {

int32_t wordToCode(uint16_t word, const Ycc422Format& fmt) {
  const int32_t w = word & fmt.wordMask;
  const int d = fmt.bitDepth;
  switch (fmt.wordForm) {
    case WordForm::kTruncating:
      if (d >= 12) return w >> 4;
      if (d == 10) return w >> 6;
      // At depth 8 the word is cut to 10 bits first and then rounded: 0x8080 gives 514, then 516
      // >> 2 = 129.
      return ((w >> 6) + 2) >> 2;
    case WordForm::kRounding:
      // The result can be one past the largest code: 0xFFC0 at depth 8 gives 65600 >> 8 = 256,
      // where the saturating form gives 255.
      return (w + (1 << (15 - d))) >> (16 - d);
    case WordForm::kSaturating:
      return std::min(w + (1 << (15 - d)), 65535) >> (16 - d);
  }
  return 0;
}

namespace {

// The code of sample i of a pixel-pair run: bytes (c << (D - 8)) or words.
struct ByteSamples {
  const uint8_t* src;
  int shift;
  // Depth 10 gives shift 2, so byte 128 becomes code 512.
  int32_t operator()(size_t i) const { return src[i] << shift; }
};

struct WordSamples {
  const uint8_t* src;
  const Ycc422Format* fmt;
  int32_t operator()(size_t i) const {
    // Joining the bytes low first makes the result independent of the host's byte order and of the
    // alignment of src.
    return wordToCode(static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)), *fmt);
  }
};

// Two-sample pixels: Y0 Cb Y1 Cr, or Cb Y0 Cr Y1.
template <typename Samples>
void pairLine(Samples s, size_t pairs, const Ycc422Format& fmt, const LineOutput& out) {
  const SampleLimits& l = fmt.limits;
  // Offsets within the four samples of a pair; the second luma and Cr lie two samples further on.
  const size_t y = fmt.chromaFirst ? 1 : 0, c = fmt.chromaFirst ? 0 : 1;
  for (size_t k = 0; k < pairs; ++k) {
    const size_t p = 4 * k;
    out.luma[2 * k] = limitLuma(s(p + y), l);
    out.c1[k] = limitChroma(s(p + c), l);
    out.luma[2 * k + 1] = limitLuma(s(p + y + 2), l);
    out.c2[k] = limitChroma(s(p + c + 2), l);
  }
}

// Three-sample pixel pairs Cb Y0 A0 Cr Y1 A1; alpha takes the luma limits.
template <typename Samples>
void alphaLine(Samples s, size_t pairs, const Ycc422Format& fmt, const LineOutput& out) {
  // chromaFirst is not consulted here; the sample order is fixed.
  const SampleLimits& l = fmt.limits;
  for (size_t k = 0; k < pairs; ++k) {
    const size_t p = 6 * k;
    out.c1[k] = limitChroma(s(p), l);
    out.luma[2 * k] = limitLuma(s(p + 1), l);
    out.alpha[2 * k] = limitLuma(s(p + 2), l);
    out.c2[k] = limitChroma(s(p + 3), l);
    out.luma[2 * k + 1] = limitLuma(s(p + 4), l);
    out.alpha[2 * k + 1] = limitLuma(s(p + 5), l);
  }
}

}  // namespace

void unpackYcc8LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                          const LineOutput& out) {
  pairLine(ByteSamples{src, fmt.bitDepth - 8}, pairs, fmt, out);
}

void unpackYcc8AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                               const LineOutput& out) {
  alphaLine(ByteSamples{src, fmt.bitDepth - 8}, pairs, fmt, out);
}

void unpackYcc16LineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                           const LineOutput& out) {
  pairLine(WordSamples{src, &fmt}, pairs, fmt, out);
}

void unpackYcc16AlphaLineScalar(const uint8_t* src, size_t pairs, const Ycc422Format& fmt,
                                const LineOutput& out) {
  alphaLine(WordSamples{src, &fmt}, pairs, fmt, out);
}

}  // namespace kelzi
