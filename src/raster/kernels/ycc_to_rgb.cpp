/*
 * Converts groups of sixteen pixels to RGB in plain integer arithmetic. Each entry point first
 * brings its samples to 16-bit luma and centred chroma, and convertGroup then does the shared
 * matrix, interpolation and limiting work. The macroblock form fills a YccGroup and goes through
 * the 16-bit entry point.
 */
#include "raster/kernels/ycc_to_rgb.h"


namespace kelzi {

namespace {

uint16_t limitTo16(int32_t v) {
  return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

// Luma on the 16-bit scale, centred chroma (both already widened) to RGB.
void convertGroup(const InverseMatrix& m, const int32_t (&luma)[16], const int32_t (&cb)[8], const int32_t (&cr)[8],
                  RgbGroup& out) {
  // All eight terms are formed before any pixel, because odd pixels also need the term of the
  // following pair.
  int32_t tR[8], tG[8], tB[8];
  for (int j = 0; j < 8; ++j) {
    tR[j] = m.red * cr[j];
    tG[j] = m.greenFromCb * cb[j] + m.greenFromCr * cr[j];
    tB[j] = m.blue * cb[j];
  }
  auto term = [](const int32_t* t, int p) {
    const int j = p >> 1;
    if ((p & 1) == 0 || j == 7) return t[j];
    // The shift rounds down for negative sums too: -3 and 0 give -2.
    return (t[j] + t[j + 1]) >> 1;
  };
  for (int p = 0; p < 16; ++p) {
    // The largest luma, 65535, becomes 1073725440 here, which leaves room in 32 bits for the
    // chroma term.
    const int32_t y = luma[p] << 14;
    out.red[p] = limitTo16((y + term(tR, p) + 8192) >> 14);
    out.green[p] = limitTo16((y - term(tG, p) + 8192) >> 14);
    out.blue[p] = limitTo16((y + term(tB, p) + 8192) >> 14);
  }
}

}  // namespace

void yccToRgbGroupScalar(const InverseMatrix& m, const YccGroup& in, RgbGroup& out) {
  int32_t luma[16], cb[8], cr[8];
  for (int p = 0; p < 16; ++p) luma[p] = in.luma[p];
  for (int j = 0; j < 8; ++j) {
    cb[j] = in.cb[j];
    cr[j] = in.cr[j];
  }
  convertGroup(m, luma, cb, cr, out);
}

void ycc8ToRgb16GroupScalar(const InverseMatrix& m, const Ycc8Group& in, RgbGroup& out) {
  int32_t luma[16], cb[8], cr[8];
  for (int p = 0; p < 16; ++p) luma[p] = 257 * (in.luma[p] & 0xFF);
  for (int j = 0; j < 8; ++j) {
    cb[j] = 257 * ((in.cb[j] & 0xFF) - 128);
    cr[j] = 257 * ((in.cr[j] & 0xFF) - 128);
  }
  convertGroup(m, luma, cb, cr, out);
}

void macroblockLineToRgbScalar(const InverseMatrix& m, const uint16_t* lumaLeft,
                               const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                               RgbGroup& out) {
  YccGroup in;
  for (int i = 0; i < 8; ++i) {
    in.luma[i] = static_cast<uint16_t>(lumaLeft[i] << 2);
    in.luma[8 + i] = static_cast<uint16_t>(lumaRight[i] << 2);
    // The unsigned cast wraps modulo 65536 before the value is read as signed: 8192 gives 0, 0
    // gives -32768 and 16383 gives 32764.
    in.cb[i] = static_cast<int16_t>(static_cast<uint16_t>((cb[i] << 2) - 32768));
    in.cr[i] = static_cast<int16_t>(static_cast<uint16_t>((cr[i] << 2) - 32768));
  }
  yccToRgbGroupScalar(m, in, out);
}

}  // namespace kelzi
