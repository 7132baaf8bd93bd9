/*
 * Turns two RGB-coded pixels into YCbCr with the Q14 matrix that bt601 selects, on the 16-bit
 * scale or at 8 bits. The 16-bit form keeps chroma for each pixel; the 8-bit form limits each
 * pixel's chroma first and then averages the pair.
 */
#include "raster/kernels/basic_ycc_rules.h"

#include "raster/kernels/colour_matrices.h"

namespace kelzi {

namespace {

int32_t limit(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

YccOfRgb16 forwardPair16(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
  const ForwardMatrix& m = forwardMatrix(bt601);
  YccOfRgb16 out{};
  for (int i = 0; i < 2; ++i) {
    const int32_t R = sixteenOfSample(r[i]), G = sixteenOfSample(g[i]), B = sixteenOfSample(b[i]);
    // Needs no limit: the luma weights add up to 16384, so R = G = B = 65532 gives 65532 again.
    out.y[i] = static_cast<uint32_t>(m.kR * R + m.kG * G + m.kB * B + 8192) >> 14;
    // 0x20002000 is 32768 * 16384 + 8192, the chroma centre plus half a unit. B = 65532 alone
    // gives 66282, hence the limit.
    out.cb[i] = limit((m.bB * B - m.bG * G - m.bR * R + 0x20002000) >> 14, 65535);
    out.cr[i] = limit((m.rR * R - m.rG * G - m.rB * B + 0x20002000) >> 14, 65535);
  }
  return out;
}

YccOfRgb8 forwardPair8(bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
  const ForwardMatrix& m = forwardMatrix(bt601);
  YccOfRgb8 out{};
  int32_t cb[2], cr[2];
  for (int i = 0; i < 2; ++i) {
    const int32_t R = r[i] >> 6, G = g[i] >> 6, B = b[i] >> 6;
    // Samples above the 14-bit scale leave R, G or B above 255, up to 1023, so luma is limited
    // here.
    const int32_t y = (m.kR * R + m.kG * G + m.kB * B + 8192) >> 14;
    out.y[i] = static_cast<uint8_t>(y > 255 ? 255 : y);
    cb[i] = limit((m.bB * B - m.bG * G - m.bR * R + 2105344) >> 14, 255);
    cr[i] = limit((m.rR * R - m.rG * G - m.rB * B + 2105344) >> 14, 255);
  }
  out.cb = static_cast<uint8_t>((cb[0] + cb[1]) >> 1);
  out.cr = static_cast<uint8_t>((cr[0] + cr[1]) >> 1);
  return out;
}

}  // namespace kelzi
