/*
 * Binds the shared SIMD packing body to the unsigned minimum/maximum clamp, with both 10-bit
 * limits fixed as template arguments.
 */
#include "raster/kernels/split10_pack_simd_sse2.h"
#include "raster/kernels/word_clamp_sse41.h"

namespace kelzi {

void packSplit10Sse41(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, uint32_t pixels,
                      uint8_t* high, uint8_t* low, uint32_t lowBytes, const Split10Format& fmt) {
  packSplit10Simd<WordClampSse41<kSplit10Low, kSplit10High>>(luma, cb, cr, pixels, high, low, lowBytes, fmt);
}

}  // namespace kelzi
