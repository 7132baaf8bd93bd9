/*
 * Converts 4:2:2 samples to floats one at a time, with a pair walk supplying each sample's output
 * index and kind and floatSample doing the arithmetic.
 */
#include "raster/kernels/float_scale.h"

#include <cstring>

#include "raster/kernels/ycc_pair_order.h"

namespace kelzi {

void scaleFloatTail(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t firstPixel,
                    uint32_t pixels, float* out, bool chromaFirst) {
  forEachPairSample(luma, cb, cr, firstPixel, pixels, chromaFirst,
                    [&](uint32_t i, uint16_t s, bool isLuma) {
                      // Byte copies: a raster row need not be float-aligned.
                      const float f = floatSample(s, isLuma);
                      std::memcpy(out + i, &f, sizeof f);
                    });
}

void scaleFloatScalar(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels, float* out,
                      bool chromaFirst) {
  // A whole line is a tail that starts at pixel 0, which is even as the tail requires.
  scaleFloatTail(luma, cb, cr, 0, pixels, out, chromaFirst);
}

}  // namespace kelzi
