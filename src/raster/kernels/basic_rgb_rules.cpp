/*
 * Converts YCbCr samples to separate R, G and B values of 8, 10 or 16 bits in scalar integer
 * arithmetic. The pair functions average neighbouring chroma first and pass the mean to a
 * one-pixel matrix step; the line functions multiply by the matrix factors first and halve the
 * products afterwards, which rounds differently. Every channel is clamped before it is narrowed.
 * No state is kept between calls, so they may come in any order.
 */
#include "raster/kernels/basic_rgb_rules.h"

namespace kelzi {

namespace {

// Clamping has to precede the cast: -1 cast directly to uint16_t would become 65535, turning black
// into full intensity.
template <int32_t kMax>
uint16_t limit(int32_t v) {
  return static_cast<uint16_t>(v < 0 ? 0 : (v > kMax ? kMax : v));
}

}  // namespace

void rgb10OfPixel(const InverseMatrix& m, int32_t y, int32_t cb, int32_t cr, uint16_t& r, uint16_t& g,
                  uint16_t& b) {
  // 8192 is half of 16384, so the later shift by 14 rounds to nearest. With y = 512 and neutral
  // chroma 512, (8388608 + 8192) >> 14 gives 512 back.
  const int32_t luma = 16384 * y + 8192;
  r = limit<1023>((luma + m.red * (cr - 512)) >> 14);
  g = limit<1023>((luma - m.greenFromCr * (cr - 512) - m.greenFromCb * (cb - 512)) >> 14);
  b = limit<1023>((luma + m.blue * (cb - 512)) >> 14);
}

void pairsToRgb10(const InverseMatrix& m, const uint16_t* y, const uint16_t* cb, const uint16_t* cr,
                  uint32_t pairs, ChromaMean mean, RgbGroup& out) {
  const int32_t bias = mean == ChromaMean::Rounded ? 1 : 0;
  for (uint32_t k = 0; k < pairs; ++k) {
    // In the last pair n equals k, so the mean below is of a sample with itself and returns it
    // unchanged under either bias.
    const uint32_t n = k + 1 < pairs ? k + 1 : k;
    const int32_t b0 = cb[k], r0 = cr[k];
    rgb10OfPixel(m, y[2 * k], b0, r0, out.red[2 * k], out.green[2 * k], out.blue[2 * k]);
    // For chroma 3 and 4 the rounded mean is (3 + 4 + 1) >> 1 = 4, the truncated one 3.
    rgb10OfPixel(m, y[2 * k + 1], (b0 + cb[n] + bias) >> 1, (r0 + cr[n] + bias) >> 1, out.red[2 * k + 1],
                 out.green[2 * k + 1], out.blue[2 * k + 1]);
  }
}

namespace {

// The cast drops bits above the tenth: 1023 becomes 65472, but 1024 wraps to 0. Neutral 512
// becomes 32768, the centre rgb16OfPixel subtracts.
uint16_t to16(uint16_t x) { return static_cast<uint16_t>(x << 6); }

void rgb16OfPixel(const InverseMatrix& m, int32_t y16, int32_t cb16, int32_t cr16, uint16_t& r, uint16_t& g,
                  uint16_t& b) {
  // 64-bit because 16384 * 65535 already takes half of the int32_t range before any chroma product
  // is added; after the shift the value fits 32 bits again.
  const int64_t luma = int64_t{16384} * y16 + 8192;
  r = limit<65535>(static_cast<int32_t>((luma + int64_t{m.red} * (cr16 - 32768)) >> 14));
  g = limit<65535>(static_cast<int32_t>(
      (luma - int64_t{m.greenFromCr} * (cr16 - 32768) - int64_t{m.greenFromCb} * (cb16 - 32768)) >> 14));
  b = limit<65535>(static_cast<int32_t>((luma + int64_t{m.blue} * (cb16 - 32768)) >> 14));
}

}  // namespace

void pairsToRgb16(const InverseMatrix& m, const uint16_t* y, const uint16_t* cb, const uint16_t* cr,
                  uint32_t pairs, RgbGroup& out) {
  for (uint32_t k = 0; k < pairs; ++k) {
    const uint32_t n = k + 1 < pairs ? k + 1 : k;
    const int32_t b0 = to16(cb[k]), r0 = to16(cr[k]);
    rgb16OfPixel(m, to16(y[2 * k]), b0, r0, out.red[2 * k], out.green[2 * k], out.blue[2 * k]);
    rgb16OfPixel(m, to16(y[2 * k + 1]), (b0 + to16(cb[n])) >> 1, (r0 + to16(cr[n])) >> 1, out.red[2 * k + 1],
                 out.green[2 * k + 1], out.blue[2 * k + 1]);
  }
}

namespace {

// One channel of a line matrix: factors f of Y, Cb and Cr (sign -1 for green,
// whose chroma products are subtracted). With `halved`, u and v are the sums
// of two pairs' centred chroma and each chroma product is halved toward zero.
uint8_t lineChannel(const int32_t (&f)[3], int32_t sign, int32_t y, int32_t u, int32_t v, bool halved) {
  const int32_t fu = sign * f[1], fv = sign * f[2];
  // Each product is halved on its own with a division, not a shift: -3 / 2 is -1, while -3 >> 1
  // would be -2.
  const int32_t chroma = halved ? fu * u / 2 + fv * v / 2 : fu * u + fv * v;
  const int32_t value = (f[0] * y + chroma + 32768) >> 16;
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

void lineToRgb8(const LineMatrixQ16& m, const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                uint32_t pixels, uint8_t* r, uint8_t* g, uint8_t* b) {
  // Rounds up so that an odd width keeps its last chroma sample: 5 pixels have 3 pairs.
  const uint32_t pairs = (pixels + 1) / 2;
  for (uint32_t x = 0; x < pixels; ++x) {
    const uint32_t k = x / 2;
    const bool second = x % 2 == 1;
    // When the last pair has a second pixel, n stays at k; u and v are then doubled and the
    // halving in lineChannel cancels that exactly.
    const uint32_t n = second && k + 1 < pairs ? k + 1 : k;
    int32_t u = int32_t{cb[k]} - 128, v = int32_t{cr[k]} - 128;
    if (second) {
      u += int32_t{cb[n]} - 128;
      v += int32_t{cr[n]} - 128;
    }
    const int32_t y = luma[x];
    r[x] = lineChannel(m.red, 1, y, u, v, second);
    g[x] = lineChannel(m.green, -1, y, u, v, second);
    b[x] = lineChannel(m.blue, 1, y, u, v, second);
  }
}

void productsToRgb10(const int32_t* y12, const int16_t* cb14, const int16_t* cr14, uint32_t pixels,
                     uint16_t* r, uint16_t* g, uint16_t* b) {
  auto pr = [&](uint32_t k) { return (int32_t{cr14[k]} * 25226) >> 16; };
  auto pg = [&](uint32_t k) { return (int32_t{cr14[k]} * 7499 + int32_t{cb14[k]} * 3001) >> 16; };
  auto pb = [&](uint32_t k) { return (int32_t{cb14[k]} * 29724) >> 16; };
  for (uint32_t p = 0; p < pixels; ++p) {
    const uint32_t k = p / 2;
    int32_t tr = pr(k), tg = pg(k), tb = pb(k);
    // Reads k + 1 with no end check, so the caller must supply the extra sample: with 4 pixels, p
    // = 3 reads index 2.
    if (p % 2 == 1) {
      tr = (tr + pr(k + 1) + 1) >> 1;
      tg = (tg + pg(k + 1) + 1) >> 1;
      tb = (tb + pb(k + 1) + 1) >> 1;
    }
    // No rounding term here, so the step from 12 to 10 bits rounds down; a negative sum stays
    // negative and is limited to 0.
    r[p] = limit<1023>((y12[p] + tr) >> 2);
    g[p] = limit<1023>((y12[p] - tg) >> 2);
    b[p] = limit<1023>((y12[p] + tb) >> 2);
  }
}

void productsToRgb16(const uint16_t* y16, const uint16_t* cb16, const uint16_t* cr16, uint32_t pixels,
                     uint16_t* r, uint16_t* g, uint16_t* b) {
  const InverseMatrix& m = kYccToRgbCoefficients709;
  auto pr = [&](uint32_t k) { return int64_t{m.red} * (cr16[k] - 32768); };
  auto pg = [&](uint32_t k) {
    return int64_t{m.greenFromCr} * (cr16[k] - 32768) + int64_t{m.greenFromCb} * (cb16[k] - 32768);
  };
  auto pb = [&](uint32_t k) { return int64_t{m.blue} * (cb16[k] - 32768); };
  for (uint32_t p = 0; p < pixels; ++p) {
    const uint32_t k = p / 2;
    int64_t tr = pr(k), tg = pg(k), tb = pb(k);
    if (p % 2 == 1) {
      tr = (tr + pr(k + 1) + 1) >> 1;
      tg = (tg + pg(k + 1) + 1) >> 1;
      tb = (tb + pb(k + 1) + 1) >> 1;
    }
    // The rounding term joins after the products are averaged at full Q14 precision, so the final
    // shift is the main rounding step.
    const int64_t luma = int64_t{16384} * y16[p] + 8192;
    r[p] = limit<65535>(static_cast<int32_t>((luma + tr) >> 14));
    g[p] = limit<65535>(static_cast<int32_t>((luma - tg) >> 14));
    b[p] = limit<65535>(static_cast<int32_t>((luma + tb) >> 14));
  }
}

void rgb8OfPixel(const InverseMatrix& m, int32_t y, int32_t cb, int32_t cr, uint8_t& r, uint8_t& g, uint8_t& b) {
  const int32_t luma = 16384 * y + 8192;
  // limit<255> returns a 16-bit value already within a byte, so the narrowing cast loses nothing.
  r = static_cast<uint8_t>(limit<255>((luma + m.red * (cr - 128)) >> 14));
  g = static_cast<uint8_t>(limit<255>((luma - m.greenFromCb * (cb - 128) - m.greenFromCr * (cr - 128)) >> 14));
  b = static_cast<uint8_t>(limit<255>((luma + m.blue * (cb - 128)) >> 14));
}

}  // namespace kelzi
