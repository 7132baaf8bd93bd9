/*
 * Converts raster lines to luma, half-width chroma and optional alpha one pixel at a time. Each
 * entry point supplies a loader that turns a pixel into working values, and one shared loop
 * applies the matrix, chroma filter, depth scaling and limits. The SSE2 and AVX2 kernels pass
 * their tails here at a multiple of 16 pixels, so the filter groups stay aligned.
 */
#include "raster/kernels/rgb_to_ycc.h"


namespace kelzi {

namespace {

struct Working {
  int32_t r, g, b, a;
};

template <typename LoadPixel>
void rgbToYccLine(size_t pixels, const RgbToYccFormat& fmt, const LineOutput& out,
                  LoadPixel load) {
  const ForwardMatrix& m = forwardMatrix(fmt.bt601);
  const SampleLimits& l = fmt.limits;
  const int d = fmt.bitDepth;
  auto cb = [&](const Working& w) {
    // Without colour the sum rounds to 0 and the result is 32768, which scales to 128 at 8 bits.
    return ((m.bB * w.b - m.bG * w.g - m.bR * w.r + 8192) >> 14) + 32768;
  };
  auto cr = [&](const Working& w) {
    return ((m.rR * w.r - m.rG * w.g - m.rB * w.b + 8192) >> 14) + 32768;
  };
  for (size_t x = 0; x < pixels; ++x) {
    const Working w = load(x);
    out.luma[x] = limitLuma(scaleWorkingValue((m.kR * w.r + m.kG * w.g + m.kB * w.b + 8192) >> 14, d), l);
    if (out.alpha) out.alpha[x] = limitLuma(scaleWorkingValue(w.a, d), l);
    if (x % 2) continue;
    int32_t vb = cb(w), vr = cr(w);
    if (fmt.chromaFilter) {
      // Starting a group with its own pixel matches the vector forms and keeps load(x - 1) from
      // reading before the line at x = 0. The right neighbour needs no group test, since x is even
      // and at most 14 within a group.
      const Working left = (x % 16 == 0) ? w : load(x - 1);
      const Working right = (x + 1 < pixels) ? load(x + 1) : w;
      // Filtering comes before depth scaling and shifts without a rounding term; the vector forms
      // do the same, so their samples agree.
      vb = (cb(left) + 2 * vb + cb(right)) >> 2;
      vr = (cr(left) + 2 * vr + cr(right)) >> 2;
    }
    out.c1[x / 2] = limitChroma(scaleWorkingValue(vb, d), l);
    out.c2[x / 2] = limitChroma(scaleWorkingValue(vr, d), l);
  }
}

// Four-word pixels; `colour` and `alpha` give the working value of a channel word.
template <typename Colour, typename Alpha>
void wordPixelsToYcc(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                     const LineOutput& out, Colour colour, Alpha alpha) {
  rgbToYccLine(pixels, fmt, out, [&](size_t x) {
    const uint8_t* p = src + 8 * x;
    auto ch = [&](int i) { return colour(rasterWord(p + 2 * i)); };
    if (fmt.alphaFirst) return Working{ch(1), ch(2), ch(3), alpha(rasterWord(p))};
    return Working{ch(2), ch(1), ch(0), alpha(rasterWord(p + 6))};
  });
}

}  // namespace

void rgb8ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                         const LineOutput& out) {
  rgbToYccLine(pixels, fmt, out, [&](size_t x) {
    const uint8_t* p = src + 4 * x;
    if (fmt.alphaFirst) return Working{p[1] << 8, p[2] << 8, p[3] << 8, p[0] << 8};
    return Working{p[2] << 8, p[1] << 8, p[0] << 8, p[3] << 8};
  });
}

void rgb16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                          const LineOutput& out) {
  // The cast back to unsigned keeps words from 0x8000 up positive. 65535 gives (65535 - 255 + 32)
  // >> 6 = 1020, then 65280, the same as 8-bit 255 << 8.
  auto w = [](int16_t c) { return rgb16WorkingValue(static_cast<uint16_t>(c)); };
  wordPixelsToYcc(src, pixels, fmt, out, w, w);
}

void rgb10in16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                              const LineOutput& out) {
  auto w = [](int16_t c) { return static_cast<int32_t>(static_cast<uint16_t>(c) & 0xFFC0); };
  wordPixelsToYcc(src, pixels, fmt, out, w, w);
}

void rgbScaled16ToYccLineScalar(const uint8_t* src, size_t pixels, const RgbToYccFormat& fmt,
                                const LineOutput& out) {
  // Only colour depends on fmt.levels; alpha has a fixed scale, so 16384 becomes 65536 and is
  // limited to 65535.
  wordPixelsToYcc(
      src, pixels, fmt, out,
      [&](int16_t c) { return static_cast<int32_t>(scaledColourWord(c, fmt.levels)); },
      [](int16_t a) { return static_cast<int32_t>(scaledAlphaWord(a)); });
}

}  // namespace kelzi
