#include "raster/kernels/ycc_to_rgb.h"


namespace kelzi {

namespace {

uint16_t limitTo16(int32_t v) {
  return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

}  // namespace

void yccToRgbGroupScalar(const InverseMatrix& m, const YccGroup& in, RgbGroup& out) {
  int32_t tR[8], tG[8], tB[8];
  for (int j = 0; j < 8; ++j) {
    tR[j] = m.red * in.cr[j];
    tG[j] = m.greenFromCb * in.cb[j] + m.greenFromCr * in.cr[j];
    tB[j] = m.blue * in.cb[j];
  }
  auto term = [](const int32_t* t, int p) {
    const int j = p >> 1;
    if ((p & 1) == 0 || j == 7) return t[j];
    return (t[j] + t[j + 1]) >> 1;
  };
  for (int p = 0; p < 16; ++p) {
    const int32_t luma = int32_t{in.luma[p]} << 14;
    out.red[p] = limitTo16((luma + term(tR, p) + 8192) >> 14);
    out.green[p] = limitTo16((luma - term(tG, p) + 8192) >> 14);
    out.blue[p] = limitTo16((luma + term(tB, p) + 8192) >> 14);
  }
}

void macroblockLineToRgbScalar(const InverseMatrix& m, const uint16_t* lumaLeft,
                               const uint16_t* lumaRight, const uint16_t* cb, const uint16_t* cr,
                               RgbGroup& out) {
  YccGroup in;
  for (int i = 0; i < 8; ++i) {
    in.luma[i] = static_cast<uint16_t>(lumaLeft[i] << 2);
    in.luma[8 + i] = static_cast<uint16_t>(lumaRight[i] << 2);
    in.cb[i] = static_cast<int16_t>(static_cast<uint16_t>((cb[i] << 2) - 32768));
    in.cr[i] = static_cast<int16_t>(static_cast<uint16_t>((cr[i] << 2) - 32768));
  }
  yccToRgbGroupScalar(m, in, out);
}

}  // namespace kelzi
