/*
 * Copies RGB-coded pixels to component lines through one shared loop, codedLine; the three kernels
 * differ only in the callable that turns a sample index into a value at the coded depth, which the
 * loop then limits and centres.
 */
#include "raster/kernels/rgb_coded_unpack.h"


namespace kelzi {

namespace {

template <typename Value>
void codedLine(size_t pixels, const RgbCodedFormat& fmt, const LineOutput& out, Value value) {
  const SampleLimits& l = fmt.limits;
  for (size_t x = 0; x < pixels; ++x) {
    const size_t base = x * fmt.samplesPerPixel;
    out.luma[x] = limitLuma(value(base + fmt.componentSample[0]), l);
    out.c1[x] = limitChroma(value(base + fmt.componentSample[1]), l);
    out.c2[x] = limitChroma(value(base + fmt.componentSample[2]), l);
    if (out.alpha) out.alpha[x] = limitLuma(value(base + fmt.alphaSample), l);
  }
}

}  // namespace

void rgb8CodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                         const LineOutput& out) {
  codedLine(pixels, fmt, out, [&](size_t i) { return rgb8CodedValue(src[i], fmt.bitDepth); });
}

void rgb16CodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                          const LineOutput& out) {
  codedLine(pixels, fmt, out, [&](size_t i) {
    // Low byte first, at any alignment. At depth 10 the word 65535 gives (16711425 + 8192) >> 14 =
    // 1020.
    return rgb16CodedValue(static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)),
                           fmt.bitDepth);
  });
}

void rgbWordsCodedLineScalar(const uint8_t* src, size_t pixels, const RgbCodedFormat& fmt,
                            const LineOutput& out) {
  codedLine(pixels, fmt, out, [&](size_t i) {
    const int16_t w = rasterWord(src + 2 * i);
    uint16_t u;
    // Masking treats alpha like colour; scaling does not. There i % 4 is the sample's place in its
    // pixel only when pixels have four samples, so that count is tested first, and three-sample
    // pixels are scaled as colour throughout.
    if (!fmt.scaledWords)
      u = static_cast<uint16_t>(w) & fmt.wordMask;
    else if (fmt.samplesPerPixel == 4 && i % 4 == fmt.alphaSample)
      u = scaledAlphaWord(w);
    else
      u = scaledColourWord(w, fmt.levels);
    return rgbWordToCodedDepth(u, fmt.roundTerm, fmt.bitDepth);
  });
}

}  // namespace kelzi
