/*
 * Widens an 8-bit luma line and its interleaved chroma line into three planar lines of shifted
 * words.
 */
#include "raster/kernels/line8_widen.h"

namespace kelzi {

void widenLine8Scalar(const uint8_t* luma, const uint8_t* cbCr, uint16_t* y, uint16_t* cb, uint16_t* cr,
                      uint32_t pixels, uint32_t shift) {
  for (uint32_t x = 0; x < pixels; ++x) y[x] = static_cast<uint16_t>(luma[x] << shift);
  // Rounding up gives an odd last pixel its chroma pair: 5 pixels take 3 pairs.
  for (uint32_t m = 0; m < (pixels + 1) / 2; ++m) {
    cb[m] = static_cast<uint16_t>(cbCr[2 * m] << shift);
    cr[m] = static_cast<uint16_t>(cbCr[2 * m + 1] << shift);
  }
}

}  // namespace kelzi
