// The arithmetic of the basic-path (first-generation) RGB(A) writers, which
// work on 10-bit values where the other RGB writers work on the 16-bit scale.
// Scalar only: these classes are the portable path.
//
// Pixel pairs: pair k of a run has luma y[2k], y[2k + 1] and chroma cb[k],
// cr[k]; its first pixel takes its own chroma, its second the mean of its own
// and the next sample, except in the run's last pair, whose second pixel keeps
// its own chroma (nothing is read past the run).
#pragma once

#include <cstdint>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/ycc_to_rgb.h"

namespace kelzi {

// The mean of the second pixel of a pair: (a + b + 1) >> 1 or (a + b) >> 1.
enum class ChromaMean : uint8_t { Rounded, Truncated };

// One pixel through the Q14 inverse matrix on 10-bit values:
//   R = (16384 Y + red (Cr - 512) + 8192) >> 14, G and B likewise,
// each limited to 0..1023. Y, Cb and Cr may exceed 1023 (up to 4095).
void rgb10OfPixel(const InverseMatrix& m, int32_t y, int32_t cb, int32_t cr, uint16_t& r, uint16_t& g,
                  uint16_t& b);

// `pairs` (1 to 8) pixel pairs of 10-bit values into 10-bit R, G, B (2 * pairs each).
void pairsToRgb10(const InverseMatrix& m, const uint16_t* y, const uint16_t* cb, const uint16_t* cr,
                  uint32_t pairs, ChromaMean mean, RgbGroup& out);

// The same on the 16-bit scale for 10-bit plane values x, taken as
// x16 = 64 x mod 65536 (chroma centred on 32768): the second pixel's chroma is
// the truncated mean of the two x16 values, and
//   R = (16384 Y16 + red (Cr16 - 32768) + 8192) >> 14, limited to 0..65535.
void pairsToRgb16(const InverseMatrix& m, const uint16_t* y, const uint16_t* cb, const uint16_t* cr,
                  uint32_t pairs, RgbGroup& out);

// The 4:2:0 product form of a planar line of n pixels (BT.709 always):
// luma terms y12[i] on the 12-bit scale, chroma c14 (centred, signed 16-bit)
// per chroma sample, products Pr = (cr 25226) >> 16, Pg = (cr 7499 + cb 3001)
// >> 16, Pb = (cb 29724) >> 16; pixel 2k takes P[k], pixel 2k + 1 takes
// (P[k] + P[k + 1] + 1) >> 1. The chroma runs hold (pixels + 1) / 2 + 1
// samples: the last is the one that follows the run (the caller repeats a
// line's last sample at the line's end);
// R = (y + Pr) >> 2, G = (y - Pg) >> 2, B = (y + Pb) >> 2, limited to 0..1023.
void productsToRgb10(const int32_t* y12, const int16_t* cb14, const int16_t* cr14, uint32_t pixels,
                     uint16_t* r, uint16_t* g, uint16_t* b);

// The 4:2:0 form on the 16-bit scale (16-bit RGB planar lines, BT.709 always):
// x16 values as pairsToRgb16, products Pr = red (Cr16 - 32768), Pg, Pb; pixel
// 2k takes P[k], pixel 2k + 1 (P[k] + P[k + 1] + 1) >> 1, the chroma runs
// holding the following sample as productsToRgb10's; R = (16384 Y16 + Pr + 8192) >> 14 limited to 0..65535.
void productsToRgb16(const uint16_t* y16, const uint16_t* cb16, const uint16_t* cr16, uint32_t pixels,
                     uint16_t* r, uint16_t* g, uint16_t* b);

// 8-bit values through the Q14 matrix with offsets on 128, limited to 0..255.
void rgb8OfPixel(const InverseMatrix& m, int32_t y, int32_t cb, int32_t cr, uint8_t& r, uint8_t& g, uint8_t& b);

// A line of 8-bit YCbCr 4:2:2 (`pixels` luma samples and (pixels + 1) / 2 Cb
// and Cr samples, each in a word, 0..255) into 8-bit R, G and B through a
// 16.16 line matrix, with chroma centred on 128 (u = Cb - 128, v = Cr - 128):
//   pixel 2k:     R = (red[0] Y + red[1] u + red[2] v + 32768) >> 16, G and B likewise;
//   pixel 2k + 1: each chroma product is (factor (u + u')) / 2, truncated toward
//                 zero, u' and v' from pair k + 1 (pair k itself when pair k is
//                 the line's last);
// each channel limited to 0..255.
void lineToRgb8(const LineMatrixQ16& m, const uint16_t* luma, const uint16_t* cb, const uint16_t* cr,
                uint32_t pixels, uint8_t* r, uint8_t* g, uint8_t* b);

// Output steps of a 10-bit value v.
inline uint8_t byteOfRgb10(uint32_t v) {
  const uint32_t b = (v + 2) >> 2;
  return static_cast<uint8_t>(b < 1 ? 1 : (b > 255 ? 255 : b));
}
inline uint16_t wordOfRgb10(uint32_t v) { return static_cast<uint16_t>(v << 6); }

// Range scaling of a 16-bit sample u: ((u - black) gain + round) >> shift
// (arithmetic), limited to -32768..32767.
struct RangeStep {
  uint16_t black = 0;
  int32_t gain = 0;
  int32_t round = 0;
  uint32_t shift = 0;
  int16_t operator()(uint32_t u) const {
    const int64_t t = ((int64_t{u} - black) * gain + round) >> shift;
    return static_cast<int16_t>(t < -32768 ? -32768 : (t > 32767 ? 32767 : t));
  }
};

// Sample rules of RGB-coded macroblocks (14-bit samples s).
// 16-bit: c = min(s, 16320), 4c + (c >> 6) (an 8-bit value v x 64 gives v x 257).
inline uint16_t wordOfCodedSample(uint16_t s) {
  const uint32_t c = s < 16320 ? s : 16320;
  return static_cast<uint16_t>(4 * c + (c >> 6));
}
// 8-bit: (((s + 8) >> 4) + 2) >> 2, limited to 1..255.
inline uint8_t byteOfCodedSample(uint16_t s) { return byteOfRgb10((uint32_t{s} + 8) >> 4); }
// 10 bits: (s + 8) >> 4, at most 1023 (so near-white never wraps to 0 in the word).
inline uint32_t rgb10OfCodedSample(uint16_t s) {
  const uint32_t v = (uint32_t{s} + 8) >> 4;
  return v > 1023 ? 1023 : v;
}

}  // namespace kelzi
