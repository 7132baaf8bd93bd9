/*
 * Converts a line pixel by pixel: termsOf turns a chroma pair into Q13 offsets, and the loop
 * combines them with the scaled luma, rounds and clamps. The whole-line form is the range form
 * started at pixel 0.
 */
#include "raster/kernels/ycc8_line_to_rgb.h"

#include <algorithm>

namespace kelzi {

namespace {

struct Terms {
  int32_t r, g, b;
};

Terms termsOf(const LineMatrixQ13& m, uint16_t cbSample, uint16_t crSample) {
  const int32_t cb = 257 * (int32_t{cbSample} - 128);
  const int32_t cr = 257 * (int32_t{crSample} - 128);
  return {m.red * cr, m.greenFromCb * cb + m.greenFromCr * cr, m.blue * cb};
}

uint16_t limit16(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }

}  // namespace

// The pointers refer to the start of the line, not to first, so x gives both the right pair and
// the right parity wherever the walk begins.
void ycc8LineToRgbFrom(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                       const uint16_t* cr, uint32_t first, uint32_t pixels, uint16_t* red, uint16_t* green,
                       uint16_t* blue) {
  const uint32_t pairs = (pixels + 1) / 2;
  for (uint32_t x = first; x < pixels; ++x) {
    const uint32_t k = x / 2;
    Terms t = termsOf(matrix, cb[k], cr[k]);
    // The last pair has no neighbour to read: with 8 pixels, pairs is 4 and pixel 7 keeps the
    // terms of pair 3.
    if (x % 2 == 1 && k + 1 < pairs) {
      const Terms n = termsOf(matrix, cb[k + 1], cr[k + 1]);
      t = {(t.r + n.r + 1) >> 1, (t.g + n.g + 1) >> 1, (t.b + n.b + 1) >> 1};
    }
    const int32_t l = static_cast<int32_t>(luma[x] * lumaGain) * 8192;
    red[x] = limit16((l + t.r + 4096) >> 13);
    green[x] = limit16((l - t.g + 4096) >> 13);
    blue[x] = limit16((l + t.b + 4096) >> 13);
  }
}

void ycc8LineToRgbScalar(const LineMatrixQ13& matrix, uint32_t lumaGain, const uint16_t* luma, const uint16_t* cb,
                         const uint16_t* cr, uint32_t pixels, uint16_t* red, uint16_t* green, uint16_t* blue) {
  ycc8LineToRgbFrom(matrix, lumaGain, luma, cb, cr, 0, pixels, red, green, blue);
}

}  // namespace kelzi
